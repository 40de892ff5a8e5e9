/*
 * HandOver stores each port's current mask and ORs newly pressed bits into Latch. Poll merges both
 * into FrameInput and empties the latch, so State answers from one fixed mask per frame.
 */
#include "player/input_latch.h"

namespace veltrano::host {

namespace {
constexpr unsigned JoypadDevice = 1;
} // namespace

void InputLatch::HandOver(const std::array<uint32_t, Ports>& masks) {
    for (int port = 0; port < Ports; ++port) {
        const uint32_t old = Sent[port];
        Bits[port].exchange(masks[port]);
        // With Sent 0, a tap handed over as 0x100 and then 0 leaves Bits 0 but Latch 0x100 until
        // the next Poll.
        Latch[port].fetch_or(masks[port] & ~old);
        Sent[port] = masks[port];
    }
}

void InputLatch::Poll() {
    for (int port = 0; port < Ports; ++port)
        FrameInput[port] = Bits[port].load() | Latch[port].exchange(0);
}

int16_t InputLatch::State(unsigned port, unsigned device, unsigned, unsigned id) const {
    if (id > 15 || port >= unsigned(Ports) || device != JoypadDevice) return 0;
    return static_cast<int16_t>((FrameInput[port] >> id) & 1);
}

void InputLatch::Clear() {
    for (int port = 0; port < Ports; ++port) {
        Bits[port] = 0;
        Latch[port] = 0;
        Sent[port] = 0;
        FrameInput[port] = 0;
    }
}

} // namespace veltrano::host
