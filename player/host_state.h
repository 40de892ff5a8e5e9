// What the game host shares with the libretro callbacks it hands the core: one game at a time,
// so it is process-wide.
#pragma once

#include <array>
#include <string>

#include "libretro/retro_abi.h"
#include "player/audio_resampler.h"
#include "player/audio_ring.h"
#include "player/input_latch.h"

namespace veltrano::host {

struct HostState {
    double DisplayHz = 60.0;
    std::string SystemDirectory, SaveDirectory, RomPath;
    retro_hw_render_callback HardwareRender{};
    unsigned CoreFramebuffer = 0;

    AudioRing Ring;
    AudioResampler Resampler;
    InputLatch Latch;
    std::array<bool, 4> PortConnected{};
    // The core's last error line: how it refused the cartridge, when it did. The core answers a
    // refused cartridge with the BIOS's own screen, so this is the one place the reason shows.
    std::string CoreError;
};

HostState& Host();

// The callbacks the core is given, and the order in which it is handed them.
void HandCoreItsCallbacks();

} // namespace veltrano::host
