// Operands as written in an instruction: registers, values and the two kinds of memory
// operand. Values stay unresolved (a literal or a name) until every label is known.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/v32asm/src/line_scanner.h"

namespace v32asm::detail {

// A literal (its sign already applied), or a name that may carry a minus sign; names point
// into the source text.
struct ValueText {
    std::string_view name = {};
    Number literal = {};
    bool negated = false;
};

enum class OperandKind {
    Register,        // R1
    Value,           // 5, -1.5, label, CONSTANT, GPU_Command
    Address,         // [0x100], [label]
    RegisterAddress, // [R2], [R2+4], [R2-OFFSET]
};

struct Operand {
    OperandKind kind = OperandKind::Value;
    int reg = 0;
    // The value, the address, or the offset of a register address (none for [R2]).
    std::optional<ValueText> value;
};

// R0-R15 and the aliases CR (R11), SR (R12), DR (R13), BP (R14), SP (R15), in any case.
std::optional<int> registerNumber(std::string_view name);
// R16 or r07 would read as a register to anyone but the assembler, so they are never names.
bool looksLikeRegister(std::string_view name);

// An optional sign and a number or a name.
ValueText parseValue(LineScanner& scanner);
// The comma-separated operands up to the end of the line.
std::vector<Operand> parseOperands(LineScanner& scanner);

} // namespace v32asm::detail
