// WebSocket frames as the pad server reads and writes them: phones' frames are masked and
// small; the server's own frames (and what a relay pipe reads back from it) are unmasked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrano::phonepad {

enum Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// The largest frame payload a phone may send; a phone never needs more for a button word or a
// hello, and the limit bounds what one connection can make the server buffer.
constexpr size_t PhonePayloadLimit = 1024;
// Pongs carry at most this much of the ping's payload (a control frame's limit).
constexpr size_t PongPayloadLimit = 125;

// The direction a frame travels decides its rules.
enum class Sender { Phone, Server };

struct Frame {
    enum class Status { Wait, Complete, Refused } State = Status::Wait;
    uint8_t Opcode = 0;
    std::string Payload; // unmasked
    size_t Size = 0;     // bytes of the buffer the whole frame takes
};

// Reads the frame at the start of the buffer. Wait: not all of it has arrived. Refused: a phone's
// frame that is not masked or whose payload is above the limit, or a 64-bit length from anyone.
Frame NextFrame(std::string_view buffer, Sender sender);

// What the server does with a phone's frames.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void OnText(std::string_view payload) = 0;
    virtual void OnPing(std::string_view payload) = 0;
};

// Consumes every complete phone frame at the front of the inbox: text goes to the sink, pings
// are handed on for their pong, close and protocol errors end the connection (false). FIN is
// not examined: every frame stands on its own, and other opcodes are ignored.
bool Frames(std::string& inbox, FrameSink& sink);

// One unmasked frame with FIN set (the server's frames).
std::string EncodeFrame(uint8_t opcode, std::string_view payload);
// One masked frame with FIN set, as a client sends it (the relay's pipes into the server).
std::string EncodeMaskedFrame(uint8_t opcode, std::string_view payload, std::array<uint8_t, 4> mask);

} // namespace veltrano::phonepad
