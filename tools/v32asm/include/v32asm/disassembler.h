// Turns instruction words back into assembler text, decoding them as the CPU does.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace v32asm {

// One instruction in the assembler's own syntax; `immediate` is the word that follows it
// (only looked at when the instruction's immediate flag is set). Registers are written R0-R15,
// named ports by name, values in decimal when small and in hexadecimal otherwise.
std::string disassemble(uint32_t instruction, uint32_t immediate = 0);

// A listing with one instruction per line, each preceded by its address. Data words are
// listed as the instructions they would be.
std::string disassembleProgram(std::span<const uint32_t> words, uint32_t base);

} // namespace v32asm
