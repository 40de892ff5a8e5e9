/*
 * Turns a complete request head into exact response bytes. Respond splits out the request target
 * and serves the page or the manifest with Connection: close. It answers /ws with a 101 upgrade
 * only when the head has a WebSocket key and the query carries the pairing key, and gives 403 or
 * 404 otherwise. ScanHead is the step before: it finds the blank line that ends the head in the
 * bytes read so far.
 */
#include "phonepad/pad_http.h"

#include "websocket/frames.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cctype>

namespace veltrano::phonepad {

const std::string_view Manifest = R"({"name":"Veltrano Joystick","short_name":"VLT Pad",)"
                                  R"("display":"fullscreen","orientation":"landscape",)"
                                  R"("background_color":"#0c0b16","theme_color":"#0c0b16"})";

namespace {

constexpr std::string_view Blank = "\r\n\r\n";
constexpr std::string_view NotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view Forbidden =
    "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

struct Target {
    std::string_view Path, Query;
};

// The text between the first and the second space; method and version are not looked at.
Target TargetOf(std::string_view head) {
    // For example, "GET /ws?k=abc HTTP/1.1" gives path "/ws" and query "k=abc"; without a second
    // space the target runs to the end, and without any space both parts are empty.
    const size_t first = head.find(' ');
    if (first == std::string_view::npos) return {};
    const size_t second = head.find(' ', first + 1);
    const std::string_view target = head.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    const size_t question = target.find('?');
    if (question == std::string_view::npos) return {target, {}};
    return {target.substr(0, question), target.substr(question + 1)};
}

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Ok(std::string_view type, std::string_view extra, std::string_view body) {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: ";
    answer += type;
    answer += "\r\n";
    answer += extra;
    // Content-Length is the body's byte count, so a UTF-8 page is counted in bytes, not
    // characters.
    answer += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    answer += body;
    return answer;
}

Answer Handshake(std::string_view head, std::string_view query, std::string_view pairingKey) {
    const std::optional<std::string> key = WebSocketKey(head);
    // A missing WebSocket key and a wrong pairing key both get the same 403.
    if (!key || !QueryHasKey(query, pairingKey)) return {std::string(Forbidden), false};
    return {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
                AcceptValue(*key) + "\r\n\r\n",
            true};
}

} // namespace

HeadScan ScanHead(std::string_view inbox) {
    const size_t blank = inbox.find(Blank);
    if (blank == std::string_view::npos)
        return {inbox.size() >= HeadLimit ? HeadScan::Status::TooLong : HeadScan::Status::Incomplete, {}, 0};
    // For example, with "GET / HTTP/1.1\r\n\r\nX" the blank line starts at 14, Head is the first
    // 16 bytes and Consumed is 18, leaving X unread.
    return {HeadScan::Status::Complete, inbox.substr(0, blank + 2), blank + Blank.size()};
}

std::optional<std::string> WebSocketKey(std::string_view head) {
    // The leading CR LF makes the name match only at the start of a header line, never inside the
    // request line or inside another header's value.
    constexpr std::string_view Name = "\r\nsec-websocket-key:";
    // tolower works byte by byte, so positions in lower match those in head, and the value is cut
    // from the original with its case intact.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t at = lower.find(Name);
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + Name.size();
    // On the last header line this finds the CR LF that ends it; when there is none, npos carries
    // the value to the end.
    const size_t end = head.find("\r\n", start);
    const std::string_view value = TrimBlanks(head.substr(start, end - start));
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::string AcceptValue(std::string_view key) {
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(QByteArrayView(key.data(), qsizetype(key.size())));
    sha1.addData(QByteArrayView(websocket::AcceptSuffix.data(), qsizetype(websocket::AcceptSuffix.size())));
    return sha1.result().toBase64().toStdString();
}

bool QueryHasKey(std::string_view query, std::string_view pairingKey) {
    // Wrapping the query in "&" lets only a whole parameter match: "a=1&k=abc" contains "&k=abc&",
    // but "k=abcd" and "xk=abc" do not.
    const std::string parameters = "&" + std::string(query) + "&";
    return parameters.find("&k=" + std::string(pairingKey) + "&") != std::string::npos;
}

Answer Respond(std::string_view head, std::string_view pairingKey, const std::function<std::string()>& page) {
    const Target target = TargetOf(head);
    if (target.Path == "/ws") return Handshake(head, target.Query, pairingKey);
    if (target.Path == "/" || target.Path == "/index.html")
        return {Ok("text/html; charset=utf-8", "Cache-Control: no-store\r\n", page()), false};
    if (target.Path == "/manifest.json") return {Ok("application/manifest+json", "", Manifest), false};
    return {std::string(NotFound), false};
}

} // namespace veltrano::phonepad
