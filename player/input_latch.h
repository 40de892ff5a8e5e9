// Hands the four console ports' button masks to the core once per console frame. A button
// that became pressed at a hand-over stays visible to the core's next poll even when a later
// hand-over before that poll no longer has it, so a short tap is never lost. Bit n of a mask is
// libretro joypad id n.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace veltrano::host {

class InputLatch {
  public:
    static constexpr int Ports = 4;

    // Before each console frame: the masks of the four ports.
    void HandOver(const std::array<uint32_t, Ports>& masks);
    // The core's poll at the start of a frame it runs.
    void Poll();
    // The core's question for one button; 0 outside the joypad's 16 buttons and 4 ports.
    int16_t State(unsigned port, unsigned device, unsigned index, unsigned id) const;
    // Forgets every mask, as at the start and end of a game.
    void Clear();

  private:
    std::array<std::atomic<uint32_t>, Ports> Bits{};
    std::array<std::atomic<uint32_t>, Ports> Latch{};
    std::array<uint32_t, Ports> Sent{};
    std::array<uint32_t, Ports> FrameInput{};
};

} // namespace veltrano::host
