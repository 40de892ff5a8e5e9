// The system's audio output through SDL2: 44,100 Hz, signed 16-bit stereo, pulled by SDL's own
// thread from the host's audio ring. Without a usable device the game runs silent.
#pragma once

#include <cstdint>

namespace veltrano::host {
class AudioRing;
}

namespace veltrano::platform {

class AudioOutput {
  public:
    AudioOutput() = default;
    ~AudioOutput(); // stops
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device and starts pulling; false (and silence) when there is none.
    bool Start(host::AudioRing& ring);
    void Stop();
    bool Running() const { return Device != 0; }

  private:
    uint32_t Device = 0;
};

} // namespace veltrano::platform
