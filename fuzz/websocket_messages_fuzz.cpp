// Feeds arbitrary bytes to a server's reading of a client's WebSocket messages, split into reads
// where the first byte says. Nothing may crash or trip a sanitizer; the reader never takes more
// than it was given, never hands on a message above its limit or a control payload above 125
// bytes, and reads nothing after a failure or a close.
#include <cstddef>
#include <cstdint>
#include <string>

#include "websocket/messages.h"

namespace {

constexpr size_t Limit = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    websocket::MessageReader reader(Limit);
    std::string inbox;
    using Event = websocket::MessageReader::Event;
    for (size_t at = 0; at < bytes.size(); at += step) {
        inbox += bytes.substr(at, step);
        for (;;) {
            const Event event = reader.Next(inbox);
            if (event.Used > inbox.size()) __builtin_trap();
            inbox.erase(0, event.Used);
            if (event.What == Event::Kind::Wait) break;
            if (event.What == Event::Kind::Message && event.Payload.size() > Limit) __builtin_trap();
            if ((event.What == Event::Kind::Ping || event.What == Event::Kind::Pong) &&
                event.Payload.size() > websocket::ControlPayloadLimit)
                __builtin_trap();
            if (event.What == Event::Kind::Fail || event.What == Event::Kind::Close) return 0;
        }
        // Whatever waits is at most one frame's header, mask and what the message has left.
        if (inbox.size() > 14 + Limit + step) __builtin_trap();
    }
    return 0;
}
