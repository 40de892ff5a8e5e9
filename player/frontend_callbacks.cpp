// The libretro callbacks of the game host: environment answers, sound into the ring, input from
// the latch, and the core's log on the standard error stream.
#include <QOpenGLContext>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "config/configuration.h"
#include "player/host_state.h"

namespace veltrano::host {

// One HostState for the whole process, made on first use. The callbacks below reach it through
// here because libretro callbacks are plain function pointers with no context argument.
HostState& Host() {
    static HostState state;
    return state;
}

namespace {
// Given to the core as get_current_framebuffer, so the core draws into whatever framebuffer
// CoreFramebuffer names at the moment it asks.
uintptr_t CurrentFramebuffer() {
    return Host().CoreFramebuffer;
}

// Resolves OpenGL functions through the context that is current at the call, so it relies on the
// game window's context being current when the core asks.
retro_proc_address_t ProcAddress(const char* name) {
    return reinterpret_cast<retro_proc_address_t>(QOpenGLContext::currentContext()->getProcAddress(name));
}

// Warnings and errors always; information lines only when VELTRANO_LOG is set.
void CoreLog(retro_log_level level, const char* format, ...) {
    // In libretro's order DEBUG, INFO, WARN, ERROR, this test covers debug and info lines.
    if (level <= RETRO_LOG_INFO && !VLTConfig().log) return;
    // Longer lines are cut by vsnprintf to 1023 characters plus the terminator.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "[V32] %s", line);
    // Only error lines are kept, and a later one replaces an earlier one. Trailing newlines and
    // spaces are trimmed, so "bad cartridge \n" becomes "bad cartridge".
    if (level == RETRO_LOG_ERROR) {
        std::string& error = Host().CoreError;
        error = line;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
    }
}

bool Environment(unsigned command, void* data) {
    HostState& host = Host();
    switch (command) {
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = host.SystemDirectory.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = host.SaveDirectory.c_str();
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        // Only XRGB8888 is accepted, and answering false for any other format tells the core it is
        // not supported.
        return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
    // These are announcements the host does not act on; answering true lets the core go on.
    case RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS: return true;
    case RETRO_ENVIRONMENT_SET_HW_RENDER: {
        auto* render = static_cast<retro_hw_render_callback*>(data);
        // Only desktop OpenGL contexts are accepted; any other context type is refused.
        if (render->context_type != RETRO_HW_CONTEXT_OPENGL &&
            render->context_type != RETRO_HW_CONTEXT_OPENGL_CORE)
            return false;
        render->get_current_framebuffer = CurrentFramebuffer;
        render->get_proc_address = ProcAddress;
        // The copy is taken after the two host functions are written into the core's struct, so
        // both the core's struct and the host's copy hold them.
        host.HardwareRender = *render;
        return true;
    }
    // Core options never change here, so the core is always told there is nothing new.
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE: *static_cast<bool*>(data) = false; return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = CoreLog;
        return true;
    // Any command not listed answers false, which libretro reads as unsupported.
    default: return false;
    }
}

void VideoRefresh(const void*, unsigned, unsigned, size_t) {} // the picture is already in the framebuffer

size_t AudioBatch(const int16_t* samples, size_t frames) {
    // All frames are reported as taken, since the resampler converts them against the display rate
    // into the ring.
    Host().Resampler.Push(samples, frames, Host().DisplayHz, Host().Ring);
    return frames;
}

void AudioSample(int16_t left, int16_t right) {
    const int16_t frame[2] = {left, right};
    // A single stereo sample goes through the batch path as a one-frame batch.
    AudioBatch(frame, 1);
}

void InputPoll() {
    // The poll fixes this frame's masks, and every InputState query of the frame reads that fixed
    // copy.
    Host().Latch.Poll();
}

int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) {
    return Host().Latch.State(port, device, index, id);
}
} // namespace

// The environment callback is handed over first because libretro expects it before the core's
// other setup.
void HandCoreItsCallbacks() {
    retro_set_environment(Environment);
    retro_set_video_refresh(VideoRefresh);
    retro_set_audio_sample(AudioSample);
    retro_set_audio_sample_batch(AudioBatch);
    retro_set_input_poll(InputPoll);
    retro_set_input_state(InputState);
}

} // namespace veltrano::host
