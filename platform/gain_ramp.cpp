/*
 * Moves the gain one step per stereo frame towards the target and scales both samples of that
 * frame by it.
 */
#include "platform/gain_ramp.h"

#include <algorithm>
#include <cmath>

namespace veltrano::platform {

void GainRamp::Apply(int16_t* interleaved, size_t frames) {
    const float target = TargetGain();
    // The common case, full volume reached, leaves the samples alone.
    if (Current == target && target == 1.0f) return;
    // Each step is 1/4,410: a fade from 1 to 0 takes 4,410 frames, after which every sample comes
    // out 0.
    constexpr float Step = 1.0f / FadeFrames;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (Current < target)
            Current = std::min(target, Current + Step);
        else if (Current > target)
            Current = std::max(target, Current - Step);
        for (size_t channel = 0; channel < 2; ++channel) {
            int16_t& sample = interleaved[2 * frame + channel];
            sample = int16_t(std::lround(float(sample) * Current));
        }
    }
}

} // namespace veltrano::platform
