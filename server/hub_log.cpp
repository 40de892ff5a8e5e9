/*
 * Builds logfmt lines from key/value pairs, escaping and quoting each value as needed, and writes
 * each line whole to standard error with a flush.
 */
#include "server/hub_log.h"

#include <cstdio>

namespace hub {

namespace {

QByteArray value(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bool quote = utf8.isEmpty();
    QByteArray escaped;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes become \xNN in lowercase hex (a newline becomes \x0a) and force quotes.
        if (byte < 0x20 || byte == 0x7f) {
            escaped += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
            quote = true;
        } else if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
            quote = true;
        } else {
            // A space or an = needs quotes to keep the value one field; an empty value is quoted
            // too, as "".
            quote = quote || c == ' ' || c == '=';
            escaped += c;
        }
    }
    return quote ? '"' + escaped + '"' : escaped;
}

} // namespace

QByteArray logLine(std::initializer_list<LogField> fields) {
    QByteArray line;
    for (const auto& [key, text] : fields) {
        if (!line.isEmpty()) line += ' ';
        line += key;
        line += '=';
        line += value(text);
    }
    return line;
}

void writeLog(std::initializer_list<LogField> fields) {
    const QByteArray line = logLine(fields) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace hub
