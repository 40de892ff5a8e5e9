/*
 * Turns the operand text of an instruction into Operand records. parseOperands reads
 * comma-separated operands, each either a bracketed memory operand or a bare value. parseValue
 * reads an optional sign followed by a literal or a name. A name that registerNumber accepts
 * becomes a register number. Other names stay as text to be resolved later, with a minus recorded
 * in negated, while literals take their sign at once.
 */
#include "tools/v32asm/src/operands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace v32asm::detail {

namespace {
struct RegisterAlias {
    std::string_view name;
    int number;
};
constexpr std::array<RegisterAlias, 5> RegisterAliases{
    {{"CR", 11}, {"SR", 12}, {"DR", 13}, {"BP", 14}, {"SP", 15}}};

// A literal is negated now: in [R2-4] the offset bits become 0xFFFFFFFC. A name only flips its
// flag, so [R2-X] records X as negated.
ValueText negatedValue(ValueText value) {
    if (value.name.empty())
        value.literal = negated(value.literal);
    else
        value.negated = !value.negated;
    return value;
}

Operand parseMemory(LineScanner& scanner) {
    Operand operand;
    ValueText base = parseValue(scanner);
    const auto reg = base.negated ? std::nullopt : registerNumber(base.name);
    // A non-register base such as [0x100] or [label] is an absolute Address. A register base may
    // carry one signed offset.
    if (!reg) {
        operand.kind = OperandKind::Address;
        operand.value = base;
    } else {
        operand.kind = OperandKind::RegisterAddress;
        operand.reg = *reg;
        // Only one sign is read here, and parseValue may read another. In [R2--3] the literal -3
        // is negated again to +3.
        const bool minus = scanner.accept('-');
        if (minus || scanner.accept('+')) {
            operand.value = minus ? negatedValue(parseValue(scanner)) : parseValue(scanner);
        }
    }
    scanner.expect(']');
    return operand;
}

Operand parseOperand(LineScanner& scanner) {
    if (scanner.accept('[')) return parseMemory(scanner);
    Operand operand;
    operand.value = parseValue(scanner);
    if (const auto reg = operand.value->negated ? std::nullopt : registerNumber(operand.value->name)) {
        operand.kind = OperandKind::Register;
        operand.reg = *reg;
        // A Register operand carries only reg, with no value.
        operand.value.reset();
    }
    return operand;
}
} // namespace

std::optional<int> registerNumber(std::string_view name) {
    for (const auto& alias : RegisterAliases)
        if (equalsIgnoringCase(name, alias.name)) return alias.number;
    // The suffix must equal to_string of a number from 0 to 15 exactly. "R7" is accepted, while
    // "R07", "R16" and a bare "R" are not.
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'R' && name[0] != 'r')) return std::nullopt;
    for (int number = 0; number < 16; ++number)
        if (name.substr(1) == std::to_string(number)) return number;
    return std::nullopt;
}

bool looksLikeRegister(std::string_view name) {
    // Any R or r followed only by digits. Names of that shape that registerNumber rejects cause an
    // error instead of being taken as labels.
    return name.size() > 1 && (name[0] == 'R' || name[0] == 'r') &&
           std::ranges::all_of(name.substr(1),
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

ValueText parseValue(LineScanner& scanner) {
    const bool minus = scanner.accept('-');
    if (!minus) scanner.accept('+');
    // Spaces are allowed after the sign, so "- 5" reads like "-5". The sign reaches literal for
    // the range check.
    if (scanner.atDigit()) return {.literal = scanner.literal(minus)};
    const std::string_view name = scanner.identifier();
    if (name.empty()) scanner.fail("expected a value, found " + scanner.describeNext());
    const bool isRegister = registerNumber(name).has_value();
    if (!isRegister && looksLikeRegister(name)) scanner.fail("unknown register '" + std::string(name) + "'");
    if (minus && isRegister) scanner.fail("a register cannot be negated");
    // The name is a view into the line text.
    return {.name = name, .negated = minus};
}

std::vector<Operand> parseOperands(LineScanner& scanner) {
    std::vector<Operand> operands;
    // A line that ends right after the mnemonic has zero operands.
    if (scanner.atEnd()) return operands;
    do {
        operands.push_back(parseOperand(scanner));
    } while (scanner.accept(','));
    // Catches text after an operand that is not a comma, such as "R1 R2".
    if (!scanner.atEnd()) scanner.fail("expected ',' or end of line, found " + scanner.describeNext());
    return operands;
}

} // namespace v32asm::detail
