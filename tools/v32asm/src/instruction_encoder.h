// Checks an instruction's operands against the operand form of its opcode and lays out its
// word. Values stay unresolved, so the first pass knows each instruction's size before any
// label is known.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/instruction_set.h"
#include "tools/v32asm/src/operands.h"

namespace v32asm::detail {

struct EncodedInstruction {
    // Opcode, immediate flag, registers and addressing mode; the port is added once resolved.
    uint32_t word = 0;
    std::optional<ValueText> port;
    // The word that follows the instruction.
    std::optional<ValueText> immediate;
    // Addresses and offsets in brackets must be integers.
    bool immediateIsAddress = false;
};

EncodedInstruction encodeInstruction(const V32::OpcodeInfo& opcode, std::span<const Operand> operands,
                                     const SourceLine& where);

} // namespace v32asm::detail
