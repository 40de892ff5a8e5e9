/*
 * Reads the frames at the front of a phone connection's inbox through the shared codec and passes
 * text and pings to the sink. It stops at an incomplete frame, a close or a refused frame.
 */
#include "phonepad/ws_frames.h"

namespace veltrano::phonepad {

bool Frames(std::string& inbox, FrameSink& sink) {
    using websocket::Frame;
    size_t used = 0;
    bool keep = true;
    while (keep) {
        const Frame frame = websocket::NextFrame(std::string_view(inbox).substr(used), PhoneFrames);
        // An incomplete frame stays in the inbox untouched until a later read completes it.
        if (frame.State == Frame::Status::Wait) break;
        if (frame.State == Frame::Status::Refused) return false;
        used += frame.Size;
        switch (frame.Opcode) {
        case websocket::Text: sink.OnText(frame.Payload); break;
        case websocket::Ping:
            sink.OnPing(std::string_view(frame.Payload).substr(0, websocket::ControlPayloadLimit));
            break;
        case websocket::Close: keep = false; break;
        default: break;
        }
    }
    // Consumed frames leave the inbox in one step, however many a read brought.
    inbox.erase(0, used);
    return keep;
}

} // namespace veltrano::phonepad
