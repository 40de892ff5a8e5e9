// The output's volume: a gain the main thread sets at any time and the audio thread applies to
// every sample it hands the device. The gain glides to a new value over a tenth of a second
// instead of jumping, so pausing fades the sound out and resuming fades it back in without a
// click. The core's own mixing is untouched: this scales only what leaves the program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veltrano::platform {

class GainRamp {
  public:
    // Frames over which the gain travels from silence to full (0.1 s at 44,100 Hz).
    static constexpr int FadeFrames = 4'410;

    // 0 (silence) to 1 (the samples as they are); any thread.
    void SetTarget(float gain) { Target.store(gain, std::memory_order_relaxed); }
    float TargetGain() const { return Target.load(std::memory_order_relaxed); }

    // Scales interleaved stereo frames in place, moving the gain towards the target by at most
    // 1/FadeFrames per frame. Audio thread only; never blocks.
    void Apply(int16_t* interleaved, size_t frames);

  private:
    std::atomic<float> Target{1.0f};
    float Current = 1.0f; // the audio thread's own
};

} // namespace veltrano::platform
