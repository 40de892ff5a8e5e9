/*
 * Resolves operand names for the assembler. define records a label or constant after refusing
 * register names, predefined names and repeats. value and port then look a name up among the
 * defined symbols, then the console's named port values, then its named ports. A port name used
 * where a value is wanted, or a port value used where a port is wanted, is reported on its source
 * line.
 */
#include "tools/v32asm/src/symbol_table.h"

#include <algorithm>
#include <span>

#include "core/io_ports.h"

namespace v32asm::detail {

namespace {
// Returns the Value of the first entry whose Name equals the name, matched through the projection,
// or nullopt when none does.
std::optional<int32_t> findNamed(std::span<const V32::NamedValue> table, std::string_view name) {
    const auto found = std::ranges::find(table, name, &V32::NamedValue::Name);
    if (found == table.end()) return std::nullopt;
    return found->Value;
}

std::optional<int32_t> namedPort(std::string_view name) {
    return findNamed(V32::NamedPorts, name);
}
std::optional<int32_t> namedPortValue(std::string_view name) {
    return findNamed(V32::NamedPortValues, name);
}

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}
} // namespace

void SymbolTable::define(std::string_view name, Number value, const SourceLine& where) {
    // Register checks run first, so a name that is both a register and predefined is reported as a
    // register.
    if (registerNumber(name) || looksLikeRegister(name)) where.fail(quoted(name) + " is a register name");
    if (namedPort(name) || namedPortValue(name)) where.fail(quoted(name) + " is a predefined name");
    // try_emplace leaves an existing entry untouched, so the message can quote the line of the
    // first definition.
    const auto [symbol, added] = symbols_.try_emplace(name, Symbol{value, where.number()});
    if (!added)
        where.fail(quoted(name) + " is already defined on line " + std::to_string(symbol->second.line));
}

const SymbolTable::Symbol* SymbolTable::find(std::string_view name) const {
    const auto found = symbols_.find(name);
    return found == symbols_.end() ? nullptr : &found->second;
}

Number SymbolTable::value(const ValueText& text, const SourceLine& where) const {
    if (text.name.empty()) return text.literal;
    Number number;
    if (const Symbol* symbol = find(text.name))
        number = symbol->value;
    else if (const auto named = namedPortValue(text.name))
        number = {static_cast<uint32_t>(*named), false};
    else if (namedPort(text.name))
        where.fail(quoted(text.name) + " is a port, not a value");
    else
        where.fail("unknown name " + quoted(text.name));
    // Negation comes after lookup, so a leading minus works on labels and constants as well as on
    // literals.
    return text.negated ? negated(number) : number;
}

uint32_t SymbolTable::port(const ValueText& text, const SourceLine& where) const {
    if (!text.name.empty() && !text.negated) {
        if (const auto port = namedPort(text.name)) return static_cast<uint32_t>(*port);
        if (namedPortValue(text.name)) where.fail(quoted(text.name) + " is a port value, not a port");
    }
    const Number number = value(text, where);
    if (number.isFloat) where.fail("a port number must be an integer, not a float");
    // Reading the bits as signed makes a negative value fail the lower bound. For example, bits
    // 0xFFFFFFFF read as -1, while 0x4000 reads as 16384 and fails the upper bound.
    const auto port = static_cast<int32_t>(number.bits);
    if (port < 0 || port > 0x3FFF)
        where.fail("port number " + std::to_string(port) + " is out of range (0 to 0x3FFF)");
    return number.bits;
}

} // namespace v32asm::detail
