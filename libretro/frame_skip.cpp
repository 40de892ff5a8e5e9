/*
 * Keeps three flags in Core(): the option's value and the two flags the frontend reports through
 * AudioBufferStatus. ShouldSkipFrame needs all three to be set. UpdateConfigVariables registers or
 * removes the status callback to match the option.
 */
#include "libretro/frame_skip.h"

#include <cstring>

#include "libretro/core_state.h"
#include "libretro/logging.h"

namespace veltrano::core {

namespace {
void AudioBufferStatus(bool active, unsigned /*occupancy*/, bool underrunLikely) {
    Core().audio_buffer_active = active;
    Core().audio_buffer_underrun_likely = underrunLikely;
}

void ConfigureFrameSkip() {
    CoreState& core = Core();
    if (!core.enable_frameskip) {
        // Passing a null callback removes any earlier registration.
        Environment(RETRO_ENVIRONMENT_SET_AUDIO_BUFFER_STATUS_CALLBACK, nullptr);
        return;
    }
    retro_audio_buffer_status_callback status{AudioBufferStatus};
    if (!Environment(RETRO_ENVIRONMENT_SET_AUDIO_BUFFER_STATUS_CALLBACK, &status)) {
        LOG("Automatic frame skip has been disabled because frontend does not support audio buffer status "
            "monitoring.");
        // Clearing this flag keeps ShouldSkipFrame false even though enable_frameskip still reads
        // true.
        core.audio_buffer_underrun_likely = false;
    }
}
} // namespace

void UpdateConfigVariables() {
    retro_variable variable{"v32_enable_frameskip", nullptr};
    if (!Environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || !variable.value) return;
    // Any value other than exactly "Enabled" disables frame skip. A query the frontend does not
    // answer changes nothing.
    Core().enable_frameskip = std::strcmp(variable.value, "Enabled") == 0;
    LOG(Core().enable_frameskip ? "Automatic frame skip enabled" : "Automatic frame skip disabled");
    ConfigureFrameSkip();
}

bool ShouldSkipFrame() {
    const CoreState& core = Core();
    return core.enable_frameskip && core.audio_buffer_active && core.audio_buffer_underrun_likely;
}

} // namespace veltrano::core
