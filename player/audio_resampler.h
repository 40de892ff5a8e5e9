// Turns each console frame's 735 samples into frames for the audio ring, stretched to the
// display's real rate near 60 Hz and nudged by up to 0.8 % so that the ring's fill stays
// around 2,048 frames (about 46 ms of sound) whatever the clocks do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/audio_ring.h"

namespace veltrano::host {

class AudioResampler {
  public:
    static constexpr uint32_t TargetFill = 2048;
    static constexpr uint32_t TrimLimit = 8192;

    // Interleaved left/right samples of count frames.
    void Push(const int16_t* samples, size_t count, double displayHz, AudioRing& ring);

  private:
    // Fractional input position carried into the next batch, and the last frame of this one,
    // so that interpolation runs smoothly across batches (and across games).
    double Carry = 0;
    StereoFrame Previous;
};

} // namespace veltrano::host
