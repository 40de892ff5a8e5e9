// The audio ring and the resampler that fills it.
#include <gtest/gtest.h>

#include <vector>

#include "player/audio_resampler.h"
#include "player/audio_ring.h"

namespace {

using veltrano::host::AudioResampler;
using veltrano::host::AudioRing;
using veltrano::host::StereoFrame;

void PutFrames(AudioRing& ring, int count, int16_t value) {
    AudioRing::Writer writer(ring);
    for (int k = 0; k < count; ++k)
        writer.Put({value, static_cast<int16_t>(-value)});
    writer.Publish();
}

TEST(AudioRing, PullPlaysWhatIsThereThenSilence) {
    AudioRing ring;
    PutFrames(ring, 3, 100);
    std::vector<StereoFrame> out(5, StereoFrame{7, 7});
    ring.Pull(out.data(), out.size());
    EXPECT_EQ(out[2].Left, 100);
    EXPECT_EQ(out[2].Right, -100);
    EXPECT_EQ(out[3].Left, 0);
    EXPECT_EQ(out[4].Right, 0);
    EXPECT_EQ(ring.Fill(), 0u);
}

TEST(AudioRing, HoldsOneFrameLessThanItsCapacity) {
    AudioRing ring;
    PutFrames(ring, 20000, 1);
    EXPECT_EQ(ring.Fill(), AudioRing::Capacity - 1);
}

// Console frames of a ramp, 735 stereo frames each.
std::vector<int16_t> Ramp(int16_t start) {
    std::vector<int16_t> samples;
    for (int k = 0; k < 735; ++k) {
        samples.push_back(static_cast<int16_t>(start + k));
        samples.push_back(static_cast<int16_t>(-(start + k)));
    }
    return samples;
}

TEST(AudioResampler, SixtyHertzAtTargetFillPassesFramesThrough) {
    AudioRing ring;
    PutFrames(ring, 2048, 0); // exactly the target: no drift correction
    AudioResampler resampler;
    resampler.Push(Ramp(0).data(), 735, 60.0, ring);
    EXPECT_EQ(ring.Fill(), 2048u + 735u);
    std::vector<StereoFrame> out(2048 + 735);
    ring.Pull(out.data(), out.size());
    // The first output blends in the previous batch's last frame (silence here).
    EXPECT_EQ(out[2048].Left, 0);
    EXPECT_EQ(out[2048 + 10].Left, 9);
    EXPECT_EQ(out[2048 + 10].Right, -9);
}

TEST(AudioResampler, SteersTheFillTowardsItsTarget) {
    AudioRing low, high;
    PutFrames(high, 4000, 0);
    AudioResampler lowResampler, highResampler;
    lowResampler.Push(Ramp(0).data(), 735, 60.0, low);
    highResampler.Push(Ramp(0).data(), 735, 60.0, high);
    EXPECT_GT(low.Fill(), 735u);          // an empty ring is fed a little more
    EXPECT_LT(high.Fill() - 4000u, 735u); // a full one a little less
}

TEST(AudioResampler, AFillAboveTheLimitIsCutBackToTheNewestFrames) {
    AudioRing ring;
    PutFrames(ring, 8000, 0);
    AudioResampler resampler;
    resampler.Push(Ramp(1000).data(), 735, 60.0, ring);
    EXPECT_EQ(ring.Fill(), AudioResampler::TargetFill);
    std::vector<StereoFrame> out(2048);
    ring.Pull(out.data(), out.size());
    EXPECT_EQ(out.back().Left, 1734 - 1); // the newest frames survive
}

TEST(AudioResampler, OtherDisplayRatesKeepTheConsoleRate) {
    AudioRing ring;
    PutFrames(ring, 2048, 0);
    AudioResampler resampler;
    resampler.Push(Ramp(0).data(), 735, 50.0, ring);
    EXPECT_EQ(ring.Fill(), 2048u + 735u);
}

} // namespace
