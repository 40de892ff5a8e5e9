/*
 * Resamples each batch by stepping a fractional input position and interpolating linearly between
 * neighbouring frames. It then publishes the frames and trims an overfull ring.
 */
#include "player/audio_resampler.h"

#include <algorithm>

namespace veltrano::host {

namespace {
int16_t Interpolate(int16_t previous, int16_t current, double fraction) {
    return static_cast<int16_t>(previous + fraction * (current - previous));
}
} // namespace

void AudioResampler::Push(const int16_t* samples, size_t count, double displayHz, AudioRing& ring) {
    if (count == 0) return;
    // error is +1 on an empty ring and −1 at twice the target or more, so drift spans 0.992 to
    // 1.008.
    const double error =
        std::clamp((double(TargetFill) - double(ring.Fill())) / double(TargetFill), -1.0, 1.0);
    const double drift = 1.0 + 0.008 * error;
    // At 59.94 Hz this gives 44100 / 44055.9 ≈ 1.001, a smaller step and slightly more output.
    // Outside 58.5–61.5 Hz there is no stretch.
    const double ratio = displayHz > 58.5 && displayHz < 61.5 ? 44100.0 / (735.0 * displayHz) : 1.0;
    const double step = 1.0 / (drift * ratio);

    auto frameAt = [samples](size_t index) {
        return StereoFrame{samples[2 * index], samples[2 * index + 1]};
    };
    AudioRing::Writer writer(ring);
    double position = Carry;
    while (position < double(count)) {
        const auto index = static_cast<size_t>(position);
        // At index 0 the interpolation starts from the last frame of the previous batch.
        const StereoFrame previous = index == 0 ? Previous : frameAt(index - 1);
        const StereoFrame current = frameAt(index);
        const double fraction = position - double(index);
        writer.Put({Interpolate(previous.Left, current.Left, fraction),
                    Interpolate(previous.Right, current.Right, fraction)});
        position += step;
    }
    Carry = position - double(count);
    Previous = frameAt(count - 1);
    writer.Publish();
    ring.TrimAbove(TrimLimit, TargetFill);
}

} // namespace veltrano::host
