/*
 * Classifies a phone's text frames, reads the fields of a hello with a small scanner for flat
 * JSON, cleans names, and builds the server's outgoing messages. KindOf sorts a payload,
 * ButtonWord decodes a bare number, and ReadHello combines JsonString, JsonValue and CleanName
 * into one Hello. The outgoing builders paste their arguments between quotes without escaping, so
 * callers pass names already stripped of quotes and backslashes. No state is kept between calls.
 */
#include "phonepad/pad_messages.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <cstdlib>

namespace veltrano::phonepad {

namespace {

constexpr std::string_view QuotedBye = "\"bye\"";
constexpr std::string_view QuotedHello = "\"hello\"";
// Characters are collected while the name is at most this many UTF-16 units long.
constexpr qsizetype CollectLimit = 39;
constexpr qsizetype NameLimit = 16;

bool JsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// atoi's reading: leading white space, an optional sign, digits up to the first other
// character, clamped to the range of long (as strtol does), then cut to an int.
int Atoi(std::string_view text) {
    // strtol stops at the first non-digit, so "12abc" gives 12, and text with no digits gives 0.
    const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(static_cast<unsigned long>(value));
}

bool Skipped(QChar first) {
    const ushort unit = first.unicode();
    // The first unit of a grapheme cluster is tested, so a cluster starting with a control
    // character, a quote, a backslash or DEL is dropped whole.
    return unit <= 0x1F || unit == 0x22 || unit == 0x5C || unit == 0x7F;
}

bool Space(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The end of the character that covers the unit at index limit - 1.
qsizetype CharacterCut(const QString& text, qsizetype limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(limit);
    // A cluster crossing the cut is kept whole, so the result can be longer than limit.
    if (finder.isAtBoundary()) return limit;
    return finder.toNextBoundary();
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

MessageKind KindOf(std::string_view payload) {
    if (payload.empty() || payload.front() != '{') return MessageKind::ButtonWord;
    // Bye is tested first, so a frame containing both quoted words counts as a bye.
    if (payload.find(QuotedBye) != std::string_view::npos) return MessageKind::Bye;
    if (payload.find(QuotedHello) != std::string_view::npos) return MessageKind::Hello;
    return MessageKind::Ignored;
}

uint16_t ButtonWord(std::string_view payload) {
    // Only the low 16 bits are kept: "65537" gives 1, and "-1" gives 0xFFFF.
    return static_cast<uint16_t>(static_cast<unsigned>(Atoi(payload)) & 0xFFFF);
}

long JsonValue(std::string_view text, std::string_view key) {
    const size_t at = text.find(Quoted(key));
    if (at == std::string_view::npos) return -1;
    // This steps past the key and its two quotes. For {"kick": 2} and key kick, the key is found
    // at 1 and i becomes 7, the colon; the blank is then skipped and 9 is returned.
    size_t i = at + key.size() + 2;
    while (i < text.size() && JsonBlank(text[i]))
        ++i;
    if (i >= text.size() || text[i] != ':') return -1;
    ++i;
    while (i < text.size() && JsonBlank(text[i]))
        ++i;
    return i < text.size() ? static_cast<long>(i) : -1;
}

std::string JsonString(std::string_view text, std::string_view key) {
    const long start = JsonValue(text, key);
    if (start < 0 || text[size_t(start)] != '"') return {};
    std::string value;
    // An unterminated string yields what was read up to the end of the text.
    for (size_t i = size_t(start) + 1; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
            value += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            value += text[++i];
        } else if (i + 1 < text.size() && text[i + 1] == 'u') {
            // The loop's ++i then steps past the last hexadecimal digit.
            i += 5; // the backslash, the u and four hexadecimal digits vanish
        } else {
            // Any other escape, such as \n, drops both the backslash and its letter.
            ++i;
        }
    }
    return value;
}

std::string CleanName(std::string_view utf8) {
    QStringDecoder decode(QStringDecoder::Utf8);
    QString name = decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    if (decode.hasError()) name.clear();

    QString kept;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // More units than NameLimit are collected so that a name trimmed of leading spaces can still
    // fill its 16 units. Collection stops at the first cluster that leaves kept longer than 39
    // units.
    for (qsizetype start = 0; start < name.size() && kept.size() <= CollectLimit;) {
        const qsizetype end = finder.toNextBoundary();
        if (!Skipped(name[start])) kept += name.mid(start, end - start);
        start = end;
    }
    qsizetype first = 0, last = kept.size();
    while (first < last && Space(kept[first]))
        ++first;
    while (last > first && Space(kept[last - 1]))
        --last;
    kept = kept.mid(first, last - first);
    if (kept.size() > NameLimit) kept.truncate(CharacterCut(kept, NameLimit));
    return kept.isEmpty() ? "Player" : kept.toStdString();
}

Hello ReadHello(std::string_view payload, int fd) {
    Hello hello;
    hello.Name = CleanName(JsonString(payload, "hello"));
    hello.Id = JsonString(payload, "id").substr(0, IdLimit);
    // Socket 12 gives the id "fd12", so a hello's id is never empty.
    if (hello.Id.empty()) hello.Id = "fd" + std::to_string(fd);
    const long kick = JsonValue(payload, "kick");
    // Only a value starting with a digit is read, so a negative or quoted kick leaves Kick at -1.
    if (kick >= 0 && Digit(payload[size_t(kick)])) hello.Kick = Atoi(payload.substr(size_t(kick)));
    return hello;
}

std::string AnnouncedName(std::string name) {
    std::erase_if(name, [](char c) { return c == '"' || c == '\\'; });
    return name;
}

std::string MacMessage(std::string_view computerName) {
    return "{\"mac\":" + Quoted(computerName) + "}";
}

std::string SlotMessage(int slot, std::string_view name) {
    return "{\"slot\":" + std::to_string(slot) + ",\"name\":" + Quoted(name) + "}";
}

// Entries (0,"A") and (1,"") give {"full":[{"slot":0,"name":"A"},{"slot":1,"name":""}]}.
std::string FullMessage(const std::vector<std::pair<int, std::string>>& entries) {
    std::string message = "{\"full\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) message += ",";
        message += SlotMessage(entries[i].first, entries[i].second);
    }
    return message + "]}";
}

std::string KickedMessage(std::string_view byName) {
    return "{\"kicked\":" + Quoted(byName) + "}";
}

} // namespace veltrano::phonepad
