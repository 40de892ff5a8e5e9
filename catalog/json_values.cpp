#include "json_values.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// The integer part of a double, held inside the 64-bit range (NaN reads as 0).
qint64 IntegerPart(double number) {
    if (std::isnan(number)) return 0;
    constexpr double limit = 9223372036854775807.0;
    if (number >= limit) return std::numeric_limits<qint64>::max();
    if (number <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

// The decimal number at the start of a text after leading blanks ("12abc" is 12, "abc" is 0).
qint64 LeadingInteger(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    qint64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at].unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

QString JsonText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        // Whole numbers print without a decimal point or exponent, as JSON wrote them.
        const double number = value.toDouble();
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

qint64 JsonInteger(const QJsonValue& value) {
    if (value.isDouble()) return IntegerPart(value.toDouble());
    if (value.isString()) return LeadingInteger(value.toString());
    return 0;
}
