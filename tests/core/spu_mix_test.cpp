// Mixing: gains, saturation order, speeds, loops and the end of a sound.
#include "tests/core/spu_fixture.h"

namespace V32::Testing {
namespace {

using SPUMixTest = SPUTest;

TEST_F(SPUMixTest, ResetGainsHalveFullScaleInputs) {
    spu.LoadSound(0, {{32'767, -32'768}});
    spu.LoadedCartridgeSounds = 1;
    Write(SPUChannelAssignedSound, 0);
    Write(SPUCommand, SPUCommandPlaySelectedChannel);
    spu.UpdateOutputBuffer();
    EXPECT_EQ(spu.OutputBuffer.Samples[0], (SPUSample{16'383, -16'384}));
}

// The mix adds one channel at a time and clamps after each. In the first order 30,000 + 30,000
// clamps to 32,767, and adding -30,000 leaves 2,767. In the second order 30,000 − 30,000 + 30,000
// stays at 30,000.
TEST_F(SPUMixTest, EachChannelSaturatesBeforeTheNextIsAdded) {
    LoadCartridgeSound(0, {30'000});
    LoadCartridgeSound(1, {-30'000});
    Play(0, 0);
    Play(1, 0);
    Play(2, 1);
    EXPECT_EQ(MixLeft()[0], 2'767) << "30,000 + 30,000 stops at 32,767 before -30,000";

    Play(0, 1);
    Play(1, 0);
    Play(2, 0);
    EXPECT_EQ(MixLeft()[0], 30'000) << "no overflow in this order";
}

// 3 × 1.0 × 0.5 = 1.5 gives 1, and -1.5 gives -1, not -2, so the result is truncated, not floored.
TEST_F(SPUMixTest, GainAndMixTruncateTowardZero) {
    LoadCartridgeSound(0, {3, -3});
    WriteFloat(SPUGlobalVolume, 0.5f);
    Play(0, 0, 1.0f);
    const std::vector<int16_t> left = MixLeft();
    EXPECT_EQ(left[0], 1);
    EXPECT_EQ(left[1], -1);
}

// When the sound runs out, the channel stops, its position goes back to 0 and the rest of the
// block is silent.
TEST_F(SPUMixTest, SpeedOnePlaysEverySampleOnceThenStops) {
    LoadCartridgeSound(0, {1, 2, 3, 4, 5});
    Play(0, 0);
    const std::vector<int16_t> left = MixLeft();
    EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + 7),
              (std::vector<int16_t>{1, 2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(State(0), ChannelStopped);
    EXPECT_EQ(spu.Channels[0].Position, 0.0);
}

TEST_F(SPUMixTest, HalfSpeedRepeatsEachSampleAndZeroSpeedHoldsOne) {
    LoadCartridgeSound(0, {1, 2, 3});
    Play(0, 0, 1.0f, 0.5f);
    std::vector<int16_t> left = MixLeft();
    // The channel stops as soon as its position passes the last sample, so that one is heard once.
    EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + 6), (std::vector<int16_t>{1, 1, 2, 2, 3, 0}));

    // The channel has stopped by now, so Play starts it afresh. At speed 0, position 1 then holds
    // sample value 2 through three blocks of 735 samples, and the channel stays playing.
    Play(0, 0, 1.0f, 0.0f);
    Write(SPUChannelPosition, 1);
    for (int frame = 0; frame < 3; ++frame)
        left = MixLeft();
    EXPECT_EQ(left, std::vector<int16_t>(735, 2));
    EXPECT_EQ(State(0), ChannelPlaying);
}

// LoadRamp makes each sample's value equal its index, so the output shows the positions. Position
// 80 still plays. Position 81 then wraps to 20 + fmod(81 − 20, 60) = 21.
TEST_F(SPUMixTest, LoopWrapsFromItsEndBackIntoTheLoop) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Write(SPUSoundLoopStart, 20);
    Write(SPUSoundLoopEnd, 80);
    Write(SPUSoundPlayWithLoop, 1);
    Play(0, 0);

    // 0..80, then 21..80 over and over: the wrap keeps the remainder past the end.
    std::vector<int16_t> expected;
    for (int16_t i = 0; i <= 80; ++i)
        expected.push_back(i);
    while (expected.size() < 2 * 735)
        for (int16_t i = 21; i <= 80; ++i)
            expected.push_back(i);
    std::vector<int16_t> played = MixLeft();
    const std::vector<int16_t> second = MixLeft();
    played.insert(played.end(), second.begin(), second.end());
    expected.resize(played.size());
    EXPECT_EQ(played, expected);
    EXPECT_EQ(State(0), ChannelPlaying);
}

TEST_F(SPUMixTest, LoopWrapKeepsTheFractionalRemainder) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Write(SPUSoundLoopStart, 20);
    Write(SPUSoundLoopEnd, 80);
    Write(SPUSoundPlayWithLoop, 1);
    Play(0, 0, 1.0f, 7.5f);
    const std::vector<int16_t> left = MixLeft();
    // Positions 0, 7.5, ..., 75 (11 steps), then 82.5 wraps to 20 + fmod(62.5, 60) = 22.5.
    EXPECT_EQ(left[10], 75);
    EXPECT_EQ(left[11], 22);
    EXPECT_EQ(left[12], 30);
}

// The loop start stays at 0. A position already past the loop end of 80 never wraps, so the
// channel plays samples 90 to 99, then stops.
TEST_F(SPUMixTest, PositionPastTheLoopEndPlaysOnToTheEndOfTheSound) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Write(SPUSoundLoopEnd, 80);
    Write(SPUSoundPlayWithLoop, 1);
    Play(0, 0);
    Write(SPUChannelPosition, 90);
    const std::vector<int16_t> left = MixLeft();
    EXPECT_EQ(left[0], 90);
    EXPECT_EQ(left[9], 99);
    EXPECT_EQ(left[10], 0);
    EXPECT_EQ(State(0), ChannelStopped);
}

TEST_F(SPUMixTest, SoundWithoutSamplesIsSilentAndStopsAtOnce) {
    LoadCartridgeSound(0, {100, 100});
    Play(1, 0);
    // The BIOS sound is empty without a BIOS. With its loop settings pushed to their edges
    // (start -1, end 0) a wrap could lead before the first sample; it must still end at once.
    Write(SPUSoundLoopStart, 5);
    Write(SPUSoundLoopEnd, 5);
    Write(SPUSoundPlayWithLoop, 1);
    // Volume 8 makes any stray sample from channel 0 loud in left[0]. The expected 100 is channel
    // 1 alone at gain 1.0.
    Play(0, -1, 8.0f);
    EXPECT_EQ(Read(SPUSoundLoopStart).AsInteger(), -1);

    const std::vector<int16_t> left = MixLeft();
    EXPECT_EQ(left[0], 100) << "only channel 1 is heard";
    EXPECT_EQ(State(0), ChannelStopped);
    EXPECT_EQ(Read(SPUChannelPosition).AsInteger(), 0);
}

// The paused channel's position of 400 lies beyond the reloaded 100-sample sound. On resume it
// gives only silence and stops.
TEST_F(SPUMixTest, SoundReloadedShorterUnderAPausedChannelIsSilentAndStops) {
    LoadRamp(0, 500);
    Play(0, 0);
    Write(SPUChannelPosition, 400);
    Write(SPUCommand, SPUCommandPauseSelectedChannel);
    LoadRamp(0, 100);
    Write(SPUCommand, SPUCommandResumeAllChannels);

    EXPECT_EQ(MixLeft(), std::vector<int16_t>(735, 0));
    EXPECT_EQ(State(0), ChannelStopped);
}

// Each block is mixed from zero and raises Sequence by one. The one-sample sound has stopped by
// the second block, and the two blocks bring Sequence to 2.
TEST_F(SPUMixTest, EveryFrameAdvancesTheSequenceAndStartsFromSilence) {
    LoadCartridgeSound(0, {7});
    Play(0, 0);
    EXPECT_EQ(MixLeft()[0], 7);
    EXPECT_EQ(MixLeft()[0], 0);
    EXPECT_EQ(spu.OutputBuffer.Sequence, 2u);
}

} // namespace
} // namespace V32::Testing
