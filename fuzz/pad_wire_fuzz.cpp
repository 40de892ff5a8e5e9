// Feeds arbitrary bytes to the pad server's reading of a connection: first as a request head
// (scanned, routed and answered as the server would), then whatever follows as phone frames.
// Nothing may crash or trip a sanitizer; an upgrade must carry a 28-character accept value,
// frames must never be handed on larger than a phone may send, and the inbox must only shrink.
#include <cstddef>
#include <cstdint>
#include <string>

#include "phonepad/pad_http.h"
#include "phonepad/ws_frames.h"

namespace {

struct Checker final : veltrano::phonepad::FrameSink {
    void OnText(std::string_view payload) override {
        if (payload.size() > veltrano::phonepad::PhonePayloadLimit) __builtin_trap();
    }
    void OnPing(std::string_view payload) override {
        if (payload.size() > websocket::ControlPayloadLimit) __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string inbox(reinterpret_cast<const char*>(data), size);
    const auto scan = veltrano::phonepad::ScanHead(inbox);
    if (scan.State != veltrano::phonepad::HeadScan::Status::Complete) return 0;
    const auto answer =
        veltrano::phonepad::Respond(scan.Head, "abcdefgh23", [] { return std::string("page"); });
    if (answer.Upgrade) {
        const size_t accept = answer.Bytes.find("Sec-WebSocket-Accept: ");
        if (accept == std::string::npos || answer.Bytes.size() != accept + 22 + 28 + 4) __builtin_trap();
    }
    inbox.erase(0, scan.Consumed);
    const size_t before = inbox.size();
    Checker sink;
    veltrano::phonepad::Frames(inbox, sink);
    if (inbox.size() > before) __builtin_trap();
    return 0;
}
