// WebSocket frames (RFC 6455) as bytes, for every WebSocket this project speaks itself: the pad
// server's phones and relay pipes, and the hub's relay. Pure: the callers feed it what they have
// read and send what it encodes. A 64-bit length is never accepted: no reader here takes payloads
// beyond what a 16-bit length says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace websocket {

enum Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes this project sends.
enum CloseCode : uint16_t {
    NormalClosure = 1000,
    GoingAway = 1001,
    ProtocolError = 1002,
    NoStatus = 1005, // a close frame without a code (never sent)
    InvalidPayload = 1007,
    MessageTooBig = 1009,
    TryAgainLater = 1013,
};

// Control frames (close, ping, pong) carry at most this much.
constexpr size_t ControlPayloadLimit = 125;
// The largest payload a 16-bit length gives, and so the largest limit a reader may set.
constexpr size_t LargestPayload = 65535;
// Appended to a client's Sec-WebSocket-Key before hashing for the accept value (SHA-1, Base64).
constexpr std::string_view AcceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// What a reader takes: a client's frames must be masked (a server reading them says so), and a
// frame's payload is bounded so that one connection cannot make the reader buffer much.
struct FrameRules {
    bool MaskRequired = true;
    size_t PayloadLimit = 0; // at most LargestPayload
};
// A client reading its server's frames, which are unmasked and as long as a 16-bit length says.
constexpr FrameRules ServerFrames{false, LargestPayload};

struct Frame {
    enum class Status { Wait, Complete, Refused } State = Status::Wait;
    bool Fin = false;
    uint8_t Reserved = 0; // the three RSV bits, 0 unless an extension was agreed
    uint8_t Opcode = 0;
    std::string Payload; // unmasked
    size_t Size = 0;     // bytes of the buffer the whole frame takes
    // Why a frame was refused: ProtocolError (unmasked where a mask is required) or
    // MessageTooBig (a payload above the limit, or any 64-bit length).
    CloseCode Refusal = NormalClosure;
};

// Reads the frame at the start of the buffer. Wait: not all of it has arrived; a frame whose
// header already breaks the rules is refused before its payload arrives.
Frame NextFrame(std::string_view buffer, FrameRules rules);

// One unmasked frame with FIN set (a server's frames).
std::string EncodeFrame(uint8_t opcode, std::string_view payload);
// One masked frame with FIN set, as a client sends it.
std::string EncodeMaskedFrame(uint8_t opcode, std::string_view payload, std::array<uint8_t, 4> mask);
// A server's close frame with its status code.
std::string EncodeClose(CloseCode code);

} // namespace websocket
