// Phones' frames as the pad server reads them (the codec itself is websocket/frames.h): masked,
// each at most PhonePayloadLimit bytes, and each standing on its own.
#pragma once

#include "websocket/frames.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrano::phonepad {

// The largest frame payload a phone may send; a phone never needs more for a button word or a
// hello, and the limit bounds what one connection can make the server buffer.
constexpr size_t PhonePayloadLimit = 1024;
constexpr websocket::FrameRules PhoneFrames{true, PhonePayloadLimit};

// What the server does with a phone's frames.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void OnText(std::string_view payload) = 0;
    virtual void OnPing(std::string_view payload) = 0;
};

// Consumes every complete phone frame at the front of the inbox: text goes to the sink, pings
// are handed on for their pong (cut to a control frame's limit), close and refused frames end the
// connection (false). FIN is not examined: every frame stands on its own, and other opcodes are
// ignored.
bool Frames(std::string& inbox, FrameSink& sink);

} // namespace veltrano::phonepad
