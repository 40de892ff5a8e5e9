// Labels and constants of one source, looked up together with the console's named ports and
// named port values. Ports and values are kept apart so that swapped OUT operands fail.
#pragma once

#include <string_view>
#include <unordered_map>

#include "tools/v32asm/src/operands.h"

namespace v32asm::detail {

class SymbolTable {
  public:
    // Fails on that line for a name that is taken: a register, a predefined name or
    // a name defined before.
    void define(std::string_view name, Number value, const SourceLine& where);

    // A value operand: a literal, a label, a constant or a named port value.
    Number value(const ValueText& text, const SourceLine& where) const;
    // A port operand: a named port or an integer from 0 to 0x3FFF.
    uint32_t port(const ValueText& text, const SourceLine& where) const;

  private:
    struct Symbol {
        Number value;
        int line;
    };
    const Symbol* find(std::string_view name) const;

    std::unordered_map<std::string_view, Symbol> symbols_;
};

} // namespace v32asm::detail
