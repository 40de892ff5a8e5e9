#include "websocket/messages.h"

#include <utility>

namespace websocket {

namespace {

using Event = MessageReader::Event;

bool IsControl(uint8_t opcode) {
    return (opcode & 0x08) != 0;
}

// The codes a peer may put in a close frame: the ones RFC 6455 and the IANA registry define for
// use on the wire, and those left to applications and libraries.
bool SendableCode(unsigned code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

Event Failed(CloseCode code, size_t used) {
    Event event;
    event.What = Event::Kind::Fail;
    event.Code = code;
    event.Used = used;
    return event;
}

Event Control(const Frame& frame, size_t used) {
    Event event;
    event.Used = used;
    if (frame.Opcode == Ping || frame.Opcode == Pong) {
        event.What = frame.Opcode == Ping ? Event::Kind::Ping : Event::Kind::Pong;
        event.Payload = frame.Payload;
        return event;
    }
    if (frame.Payload.size() == 1) return Failed(ProtocolError, used);
    event.What = Event::Kind::Close;
    if (frame.Payload.size() >= 2) {
        const unsigned code = unsigned(uint8_t(frame.Payload[0])) << 8 | uint8_t(frame.Payload[1]);
        if (!SendableCode(code)) return Failed(ProtocolError, used);
        event.Code = CloseCode(code);
    }
    return event;
}

} // namespace

MessageReader::MessageReader(size_t messageLimit) : Limit(messageLimit) {}

Event MessageReader::Next(std::string_view buffer) {
    size_t used = 0;
    for (;;) {
        // Control frames may come between fragments and carry at most 125 bytes, whatever the
        // message has left; more is a protocol error, refused from the header. A fragment may be no
        // larger than what its message has left.
        const std::string_view rest = buffer.substr(used);
        const bool control = !rest.empty() && IsControl(uint8_t(rest[0]) & 0x0F);
        if (control && rest.size() >= 2 && (uint8_t(rest[1]) & 0x7F) > ControlPayloadLimit)
            return Failed(ProtocolError, used);
        const Frame frame = NextFrame(rest, {true, control ? ControlPayloadLimit : Limit - Partial.size()});
        if (frame.State == Frame::Status::Wait) {
            Event event;
            event.Used = used;
            return event;
        }
        if (frame.State == Frame::Status::Refused) return Failed(frame.Refusal, used);
        used += frame.Size;
        if (frame.Reserved != 0) return Failed(ProtocolError, used);
        if (IsControl(frame.Opcode)) {
            const bool known = frame.Opcode == Close || frame.Opcode == Ping || frame.Opcode == Pong;
            if (!known || !frame.Fin) return Failed(ProtocolError, used);
            return Control(frame, used);
        }
        if (frame.Opcode == Continuation) {
            // A continuation belongs to a message in progress; a new message may not start
            // before the last one has ended.
            if (PartialOpcode == Continuation) return Failed(ProtocolError, used);
        } else if ((frame.Opcode != Text && frame.Opcode != Binary) || PartialOpcode != Continuation) {
            return Failed(ProtocolError, used);
        } else {
            PartialOpcode = frame.Opcode;
        }
        Partial += frame.Payload;
        if (!frame.Fin) continue;
        Event event;
        event.What = Event::Kind::Message;
        event.Opcode = std::exchange(PartialOpcode, Continuation);
        event.Payload = std::exchange(Partial, {});
        event.Used = used;
        return event;
    }
}

} // namespace websocket
