#include "json_values.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

using simdjson::dom::element_type;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The integer part of a double, held inside the 64-bit range (NaN reads as 0).
qint64 IntegerPart(double number) {
    if (std::isnan(number)) return 0;
    constexpr double limit = 9223372036854775807.0;
    if (number >= limit) return std::numeric_limits<qint64>::max();
    if (number <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

// The decimal number at the start of a text after leading blanks ("12abc" is 12, "abc" is 0).
qint64 LeadingInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    qint64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<simdjson::dom::object> ParseJsonObject(simdjson::dom::parser& parser,
                                                     const QByteArray& document) {
    // simdjson reads a little past the end of its input; padded_string gives it room to.
    const simdjson::padded_string padded(document.constData(), static_cast<size_t>(document.size()));
    simdjson::dom::object object;
    if (parser.parse(padded).get(object) != simdjson::SUCCESS) return std::nullopt;
    return object;
}

std::optional<QString> JsonString(const JsonMember& member) {
    std::string_view text;
    if (member.get(text) != simdjson::SUCCESS) return std::nullopt;
    return Utf8(text);
}

QString JsonText(const JsonMember& member) {
    simdjson::dom::element value;
    if (member.get(value) != simdjson::SUCCESS) return {};
    switch (value.type()) {
    case element_type::STRING: return Utf8(value.get_string().value_unsafe());
    case element_type::INT64: return QString::number(value.get_int64().value_unsafe());
    case element_type::UINT64: return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        // Whole numbers print without a decimal point or exponent, as the document wrote them.
        const double number = value.get_double().value_unsafe();
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default: return {};
    }
}

qint64 JsonInteger(const JsonMember& member) {
    simdjson::dom::element value;
    if (member.get(value) != simdjson::SUCCESS) return 0;
    switch (value.type()) {
    case element_type::INT64: return value.get_int64().value_unsafe();
    case element_type::UINT64: {
        const uint64_t number = value.get_uint64().value_unsafe();
        return number > static_cast<uint64_t>(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : static_cast<qint64>(number);
    }
    case element_type::DOUBLE: return IntegerPart(value.get_double().value_unsafe());
    case element_type::STRING: return LeadingInteger(value.get_string().value_unsafe());
    default: return 0;
    }
}

QStringList JsonStrings(const JsonMember& member, const QString& prefix) {
    QStringList texts;
    simdjson::dom::array members;
    if (member.get(members) != simdjson::SUCCESS) return texts;
    for (simdjson::dom::element value : members)
        if (const std::optional<QString> text = JsonString(JsonMember(std::move(value))))
            texts << prefix + *text;
    return texts;
}
