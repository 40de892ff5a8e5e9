// A server's reading of what a client sends: frames put together into whole messages (a message
// may come in fragments, with control frames between them), and every rule of RFC 6455 a client
// can break answered with the status code to close with. No extension is ever agreed, so any RSV
// bit is an error too.
#pragma once

#include "websocket/frames.h"

#include <string>
#include <string_view>

namespace websocket {

class MessageReader {
  public:
    struct Event {
        enum class Kind {
            Wait,    // nothing whole yet: more bytes are needed
            Message, // a whole text or binary message
            Ping,
            Pong,
            Close, // the client closes, with its code (NoStatus when it gave none)
            Fail,  // the client broke a rule: close with Code and read no more
        } What = Kind::Wait;
        uint8_t Opcode = 0;  // of a message: Text or Binary
        std::string Payload; // the message, or the ping's or pong's payload
        CloseCode Code = NoStatus;
        size_t Used = 0; // bytes taken from the front of the buffer, fragments included
    };

    // Messages, whole, are at most `messageLimit` bytes (at most LargestPayload).
    explicit MessageReader(size_t messageLimit);

    // Reads from the front of the buffer up to the next event; the bytes it used (Used) are the
    // caller's to drop, on Wait too (fragments are kept here until their message is whole).
    Event Next(std::string_view buffer);

  private:
    size_t Limit;
    std::string Partial;       // the fragments of a message so far
    uint8_t PartialOpcode = 0; // its opcode; Continuation when no message is in progress
};

} // namespace websocket
