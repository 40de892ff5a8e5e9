// Reads one source line piece by piece: names, numbers, strings and punctuation. Every
// failure raises AssemblyError for this line, so the parsers built on it never track lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace v32asm::detail {

// A number as written: raw bits, and whether the literal was a float.
struct Number {
    uint32_t bits = 0;
    bool isFloat = false;
};

Number negated(Number number);

// A line of the source, as the place an error is reported.
class SourceLine {
  public:
    explicit SourceLine(int number) : number_(number) {}
    int number() const { return number_; }
    [[noreturn]] void fail(const std::string& reason) const;

  private:
    int number_;
};

class LineScanner : public SourceLine {
  public:
    LineScanner(std::string_view text, int line) : SourceLine(line), text_(text) {}

    // True at the end of the line or at a comment; skips spaces either way.
    bool atEnd();
    // Consumes c when it comes next (after spaces).
    bool accept(char c);
    void expect(char c);
    // Fails unless only spaces or a comment remain.
    void expectEnd();

    // A name ([A-Za-z_][A-Za-z0-9_]*) or an empty view when none comes next.
    std::string_view identifier();
    bool atDigit();
    // A numeric literal; `negative` applies a minus sign already read, so that the range
    // check knows -2147483648 fits.
    Number literal(bool negative);
    // A double-quoted string with the escapes \n \t \r \0 \\ and \".
    std::string string();

    // What comes next, for messages: "end of line" or the rest of the line in quotes.
    std::string describeNext();

  private:
    void skipSpaces();
    std::string_view numberToken();

    std::string_view text_;
    size_t position_ = 0;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace v32asm::detail
