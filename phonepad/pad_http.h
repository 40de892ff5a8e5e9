// The pad server's HTTP side: finding the end of a request head, routing it, and the exact
// answers (the page, its web-app manifest, 404, 403, and the WebSocket upgrade for "/ws" with
// the pairing key). Pure: the server feeds it the bytes it has read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano::phonepad {

// A request head still without its blank line at this size is refused without an answer.
constexpr size_t HeadLimit = 8192;

struct HeadScan {
    enum class Status { Incomplete, TooLong, Complete } State = Status::Incomplete;
    std::string_view Head; // up to and including the CR LF that ends the last header line
    size_t Consumed = 0;   // bytes up to and including the blank line
};
HeadScan ScanHead(std::string_view inbox);

// The value of the Sec-WebSocket-Key header (name in any case, value as sent, blanks trimmed), or
// nothing when it is missing or empty.
std::optional<std::string> WebSocketKey(std::string_view head);
// The handshake's accept value for a key (SHA-1 with the WebSocket GUID, in Base64).
std::string AcceptValue(std::string_view key);
// True when the query's "&"-separated parameters include k with exactly this pairing key.
bool QueryHasKey(std::string_view query, std::string_view pairingKey);

extern const std::string_view Manifest;

struct Answer {
    std::string Bytes;
    bool Upgrade = false; // the connection becomes a WebSocket; otherwise it is closed after this
};
// The answer to a complete head. The page is asked for only when it is served, so the server can
// reload it from the page developer's file first.
Answer Respond(std::string_view head, std::string_view pairingKey, const std::function<std::string()>& page);

} // namespace veltrano::phonepad
