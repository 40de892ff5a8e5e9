/*
 * Implements a cursor over one line of source. It skips spaces and tabs, treats ';' as the start
 * of a comment, and reads names, numeric literals, quoted strings and single characters. Each
 * reading method moves position_ past exactly what it consumed. Failures go through
 * SourceLine::fail, which throws AssemblyError tagged with the line number. Numbers come back as
 * raw 32-bit patterns marked as integer or float.
 */
#include "tools/v32asm/src/line_scanner.h"

#include <bit>
#include <cctype>
#include <charconv>

#include "v32asm/assembler.h"

namespace v32asm::detail {

namespace {
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool isHexPrefixed(std::string_view token) {
    return token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
}
} // namespace

// A float is negated as a float, so only its sign changes. An integer wraps as two's complement,
// so 5 becomes 0xFFFFFFFB and 0 stays 0.
Number negated(Number number) {
    if (number.isFloat) return {std::bit_cast<uint32_t>(-std::bit_cast<float>(number.bits)), true};
    return {0u - number.bits, false};
}

void SourceLine::fail(const std::string& reason) const {
    throw AssemblyError(number_, reason);
}

// Only spaces and tabs are skipped. Any other whitespace character counts as text.
void LineScanner::skipSpaces() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
        ++position_;
}

bool LineScanner::atEnd() {
    skipSpaces();
    return position_ == text_.size() || text_[position_] == ';';
}

bool LineScanner::accept(char c) {
    skipSpaces();
    // On a mismatch nothing is consumed except the spaces.
    if (position_ == text_.size() || text_[position_] != c) return false;
    ++position_;
    return true;
}

void LineScanner::expect(char c) {
    if (!accept(c)) fail(std::string("expected '") + c + "', found " + describeNext());
}

void LineScanner::expectEnd() {
    if (!atEnd()) fail("unexpected " + describeNext());
}

std::string LineScanner::describeNext() {
    if (atEnd()) return "end of line";
    std::string_view rest = text_.substr(position_);
    // After atEnd the next character is neither a space nor ';'. The trimmed text therefore stays
    // non-empty, and the trimming loop stops.
    rest = rest.substr(0, rest.find(';'));
    while (rest.back() == ' ' || rest.back() == '\t')
        rest.remove_suffix(1);
    return "'" + std::string(rest) + "'";
}

std::string_view LineScanner::identifier() {
    skipSpaces();
    const size_t start = position_;
    // With no name start the view is empty and only spaces have been consumed.
    if (position_ == text_.size() || !isNameStart(text_[position_])) return {};
    while (position_ < text_.size() && isNamePart(text_[position_]))
        ++position_;
    return text_.substr(start, position_ - start);
}

bool LineScanner::atDigit() {
    skipSpaces();
    return position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]));
}

// Letters, digits, dots and underscores, plus a sign right after the exponent of a decimal
// literal, so that a malformed number is reported whole.
std::string_view LineScanner::numberToken() {
    const size_t start = position_;
    const bool hex = isHexPrefixed(text_.substr(start));
    while (position_ < text_.size()) {
        const char c = text_[position_];
        // For "1e-5" the '-' stays in the token. In hex, 'e' is a digit, so "0x1e-5" stops before
        // '-'.
        const bool exponentSign = !hex && (c == '+' || c == '-') && position_ > start &&
                                  (text_[position_ - 1] == 'e' || text_[position_ - 1] == 'E');
        if (!isNamePart(c) && c != '.' && !exponentSign) break;
        ++position_;
    }
    return text_.substr(start, position_ - start);
}

Number LineScanner::literal(bool negative) {
    skipSpaces();
    const std::string_view token = numberToken();
    const std::string written = (negative ? "-" : "") + std::string(token);
    const bool hex = isHexPrefixed(token);
    const std::string_view digits = hex ? token.substr(2) : token;
    const char* end = digits.data() + digits.size();

    // Only a decimal token containing '.', 'e' or 'E' is a float. For example "1.5" and "2e3" are
    // floats, while "0x1e" is an integer.
    if (!hex && token.find_first_of(".eE") != std::string_view::npos) {
        float value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        // stop != end catches trailing characters, such as the 'f' in "1.5f".
        if (stop != end || error == std::errc::invalid_argument) fail("invalid number '" + written + "'");
        if (error == std::errc::result_out_of_range) fail("float '" + written + "' is out of range");
        return {std::bit_cast<uint32_t>(negative ? -value : value), true};
    }

    uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, magnitude, hex ? 16 : 10);
    // The empty check catches a bare "0x".
    if (digits.empty() || stop != end || error == std::errc::invalid_argument)
        fail("invalid number '" + written + "'");
    // A negative literal allows magnitudes up to 2^31, so -2147483648 becomes 0x80000000. A
    // positive one may use all 32 bits, so 4294967295 becomes 0xFFFFFFFF.
    const uint64_t limit = negative ? 0x80000000u : 0xFFFFFFFFu;
    if (error == std::errc::result_out_of_range || magnitude > limit)
        fail("number '" + written + "' does not fit in 32 bits");
    const Number number{static_cast<uint32_t>(magnitude), false};
    return negative ? negated(number) : number;
}

// Characters are copied raw up to the closing quote, including spaces and ';'. A backslash as the
// last character is kept, and then the missing quote fails.
std::string LineScanner::string() {
    expect('"');
    std::string text;
    while (position_ < text_.size() && text_[position_] != '"') {
        char c = text_[position_++];
        if (c == '\\' && position_ < text_.size()) {
            const char escape = text_[position_++];
            switch (escape) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case 'r': c = '\r'; break;
            case '0': c = '\0'; break;
            case '\\':
            case '"': c = escape; break;
            default: fail(std::string("unknown escape sequence '\\") + escape + "'");
            }
        }
        text += c;
    }
    if (position_ == text_.size()) fail("unterminated string");
    // Consumes the closing quote.
    ++position_;
    return text;
}

// Compares by toupper on each byte, so "sp" matches "SP". Views of different lengths never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace v32asm::detail
