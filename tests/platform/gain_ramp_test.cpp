// The output's volume: samples scaled by the gain, which glides to a new value over a tenth of a
// second rather than jumping, so pausing fades out without a click.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gain_ramp.h"

namespace {

using veltrano::platform::GainRamp;

std::vector<int16_t> Constant(size_t frames, int16_t value) {
    return std::vector<int16_t>(frames * 2, value);
}

TEST(GainRamp, FullVolumeLeavesSamplesAlone) {
    GainRamp gain;
    std::vector<int16_t> samples = Constant(100, -12345);
    gain.Apply(samples.data(), 100);
    EXPECT_EQ(samples, Constant(100, -12345));
}

TEST(GainRamp, FadesOutOverATenthOfASecondAndBackIn) {
    GainRamp gain;
    gain.SetTarget(0);
    std::vector<int16_t> samples = Constant(GainRamp::FadeFrames + 10, 10000);
    gain.Apply(samples.data(), GainRamp::FadeFrames + 10);
    EXPECT_NEAR(samples[0], 10000, 5);                             // no jump at the start
    EXPECT_NEAR(samples[2 * (GainRamp::FadeFrames / 2)], 5000, 5); // half way down half way through
    EXPECT_EQ(samples[2 * GainRamp::FadeFrames + 1], 0);           // silent at the end
    EXPECT_EQ(samples[2 * GainRamp::FadeFrames], samples[2 * GainRamp::FadeFrames + 1]); // both channels

    gain.SetTarget(0.5f);
    samples = Constant(GainRamp::FadeFrames, 10000);
    gain.Apply(samples.data(), GainRamp::FadeFrames);
    EXPECT_LT(samples[0], 10);
    EXPECT_EQ(samples.back(), 5000); // reached the new level and stays there
}

} // namespace
