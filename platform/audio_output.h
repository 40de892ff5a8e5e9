// The system's audio output through SDL2: 44,100 Hz, signed 16-bit stereo, pulled by SDL's own
// thread through the function the output is started with. Without a usable device the game
// runs silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gain_ramp.h"

namespace veltrano::platform {

class AudioOutput {
  public:
    // Fills frames stereo frames (left, right, left, ...) on the audio thread; it must neither
    // block nor allocate, and must write every sample (silence when it has nothing).
    using PullFunction = std::function<void(int16_t* interleaved, size_t frames)>;

    AudioOutput() = default;
    ~AudioOutput(); // stops
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device and starts pulling; false (and silence) when there is none.
    bool Start(PullFunction pull);
    void Stop();
    bool Running() const { return Device != 0; }
    // The volume the samples leave with (0 to 1), reached by a short fade; kept across stops.
    void SetGain(float gain) { Gain.SetTarget(gain); }
    float TargetGain() const { return Gain.TargetGain(); }

  private:
    static void Callback(void* output, uint8_t* stream, int bytes);

    uint32_t Device = 0;
    PullFunction Pull;
    GainRamp Gain;
};

} // namespace veltrano::platform
