#include "catalog/json_values.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

using simdjson::SUCCESS;
using simdjson::ondemand::json_type;
using simdjson::ondemand::number_type;

// The same depth a DOM parse allows; the check walks the document recursively.
constexpr int MaxDepth = 1024;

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

// The decimal number at the start of a text after leading blanks ("12abc" is 12, "abc" is 0),
// held inside the 64-bit range.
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

// A number's text exactly as the document wrote it.
std::string_view RawNumber(simdjson::ondemand::value& value) {
    const std::string_view raw = value.raw_json_token();
    const size_t end = raw.find_first_of(" \t\r\n,]}");
    return raw.substr(0, end);
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view text) {
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0')
        ++at;
    else if (!digits())
        return false;
    if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}

// The On-Demand parser checks what it is asked to read; this asks for everything once, so that a
// document with a fault anywhere is refused as a whole.
bool IsValid(simdjson::ondemand::value value, int depth) {
    json_type type;
    if (depth > MaxDepth || value.type().get(type) != SUCCESS) return false;
    switch (type) {
    case json_type::object: {
        simdjson::ondemand::object object;
        if (value.get_object().get(object) != SUCCESS) return false;
        for (auto field : object) {
            std::string_view key;
            if (field.error() != SUCCESS || field.unescaped_key().get(key) != SUCCESS ||
                !IsValid(field.value(), depth + 1))
                return false;
        }
        return true;
    }
    case json_type::array: {
        simdjson::ondemand::array array;
        if (value.get_array().get(array) != SUCCESS) return false;
        for (auto element : array)
            if (element.error() != SUCCESS || !IsValid(element.value_unsafe(), depth + 1)) return false;
        return true;
    }
    case json_type::string: return value.get_string().error() == SUCCESS;
    case json_type::number: return IsJsonNumber(RawNumber(value));
    case json_type::boolean: return value.get_bool().error() == SUCCESS;
    case json_type::null: {
        // Read through get: converting the result to bool directly throws on a broken literal.
        bool isNull = false;
        return value.is_null().get(isNull) == SUCCESS && isNull;
    }
    }
    return false;
}

bool IsValidObject(simdjson::ondemand::document& document) {
    simdjson::ondemand::object top;
    if (document.get_object().get(top) != SUCCESS) return false;
    for (auto field : top) {
        std::string_view key;
        if (field.error() != SUCCESS || field.unescaped_key().get(key) != SUCCESS ||
            !IsValid(field.value(), 1))
            return false;
    }
    // Nothing may follow the object.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

} // namespace

bool ReadJsonObject(const QByteArray& document,
                    const std::function<bool(simdjson::ondemand::object&)>& read) {
    // simdjson reads a little past the end of its input; padded_string gives it room to.
    const simdjson::padded_string padded(document.constData(), static_cast<size_t>(document.size()));
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document parsed;
    if (parser.iterate(padded).get(parsed) != SUCCESS || !IsValidObject(parsed)) return false;
    parsed.rewind();
    simdjson::ondemand::object top;
    return parsed.get_object().get(top) == SUCCESS && read(top);
}

std::optional<QString> JsonString(JsonMember member) {
    std::string_view text;
    if (member.get_string().get(text) != SUCCESS) return std::nullopt;
    return Utf8(text);
}

QString JsonText(JsonMember member) {
    simdjson::ondemand::value value;
    json_type type;
    if (member.get(value) != SUCCESS || value.type().get(type) != SUCCESS) return {};
    if (type == json_type::string) {
        std::string_view text;
        return value.get_string().get(text) == SUCCESS ? Utf8(text) : QString();
    }
    if (type != json_type::number) return {};
    number_type kind;
    if (value.get_number_type().get(kind) != SUCCESS) return {};
    if (kind == number_type::floating_point_number) {
        double number;
        // Whole numbers print without a decimal point or exponent, as the document wrote them.
        if (value.get_double().get(number) == SUCCESS) {
            if (number == std::floor(number) && std::fabs(number) < 1e15)
                return QString::number(static_cast<qint64>(number));
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
    } else if (int64_t integer; value.get_int64().get(integer) == SUCCESS) {
        return QString::number(integer);
    } else if (uint64_t large; value.get_uint64().get(large) == SUCCESS) {
        return QString::number(large);
    }
    // Beyond what 64 bits or a double hold: the digits as written.
    return Utf8(RawNumber(value));
}

qint64 JsonInteger(JsonMember member) {
    simdjson::ondemand::value value;
    json_type type;
    if (member.get(value) != SUCCESS || value.type().get(type) != SUCCESS) return 0;
    if (type == json_type::string) {
        std::string_view text;
        return value.get_string().get(text) == SUCCESS ? LeadingInteger(text) : 0;
    }
    if (type != json_type::number) return 0;
    number_type kind;
    if (value.get_number_type().get(kind) != SUCCESS) return 0;
    if (int64_t integer;
        kind != number_type::floating_point_number && value.get_int64().get(integer) == SUCCESS)
        return integer;
    if (double number;
        kind == number_type::floating_point_number && value.get_double().get(number) == SUCCESS)
        return IntegerPart(number);
    // Too large in either direction for 64 bits (or for a double): the nearest end of the range.
    return RawNumber(value).starts_with('-') ? std::numeric_limits<qint64>::min()
                                             : std::numeric_limits<qint64>::max();
}

QStringList JsonStrings(JsonMember member, const QString& prefix) {
    QStringList texts;
    simdjson::ondemand::array members;
    if (member.get_array().get(members) != SUCCESS) return texts;
    for (auto element : members)
        if (const std::optional<QString> text = JsonString(element)) texts << prefix + *text;
    return texts;
}
