// The core's process-wide state: the one console, the one renderer, the frontend's callbacks
// and what the loaded game needs. Only the thread that drives the core touches it.
#pragma once

#include <string>

#include "core/console.h"
#include "libretro/retro_abi.h"
#include "libretro/video_output.h"

namespace veltrano::core {

struct CoreState {
    V32::V32Console Console;
    VideoOutput Video;
    V32::SPUOutputBuffer AudioBuffer{};

    std::string LoadedCartridgePath;
    std::string LoadedMemoryCardPath;

    retro_environment_t environ_cb = nullptr;
    retro_video_refresh_t video_cb = nullptr;
    retro_audio_sample_t audio_cb = nullptr;
    retro_audio_sample_batch_t audio_batch_cb = nullptr;
    retro_input_poll_t input_poll_cb = nullptr;
    retro_input_state_t input_state_cb = nullptr;
    retro_hw_render_callback hw_render{};

    bool enable_frameskip = false;
    bool audio_buffer_active = false;
    bool audio_buffer_underrun_likely = false;

    retro_memory_descriptor MemoryDescriptors[2]{};
    retro_memory_map MemoryMap{MemoryDescriptors, 0};
};

CoreState& Core();

// Asks the frontend; false when it has no environment callback or refuses.
bool Environment(unsigned command, void* data);

} // namespace veltrano::core
