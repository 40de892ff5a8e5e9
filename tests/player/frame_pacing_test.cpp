// How many console frames each display refresh runs, on displays of several rates.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/frame_pacing.h"

namespace {

using veltrano::host::FramePacer;

// Runs refreshes at the display's own period and returns the frames run by each.
std::vector<int> Refreshes(double hertz, int count, bool fastForward = false) {
    FramePacer pacer;
    pacer.SetDisplayRate(hertz);
    pacer.Restart(100.0);
    std::vector<int> frames;
    for (int refresh = 1; refresh <= count; ++refresh)
        frames.push_back(pacer.FramesToRun(100.0 + refresh / hertz, fastForward));
    return frames;
}

int Total(const std::vector<int>& frames) {
    int total = 0;
    for (int n : frames)
        total += n;
    return total;
}

TEST(FramePacing, SixtyHertzRunsOneFramePerRefreshAndTwoAfterALateOne) {
    EXPECT_EQ(Refreshes(60.0, 120), std::vector<int>(120, 1));
    FramePacer pacer;
    pacer.Restart(0);
    EXPECT_EQ(pacer.FramesToRun(0.0416), 1);
    EXPECT_EQ(pacer.FramesToRun(0.0416 + 0.042), 2);
}

TEST(FramePacing, OtherRatesRunSixtyFramesASecond) {
    const auto at120 = Refreshes(120.0, 240);
    EXPECT_NEAR(Total(at120), 120, 1);
    for (int n : at120)
        EXPECT_LE(n, 1);

    const auto at50 = Refreshes(50.0, 100);
    EXPECT_NEAR(Total(at50), 120, 1);
    EXPECT_GT(std::count(at50.begin(), at50.end(), 2), 0);
    EXPECT_EQ(std::count(at50.begin(), at50.end(), 0), 0);
}

TEST(FramePacing, APauseIsNotOwed) {
    FramePacer pacer;
    pacer.SetDisplayRate(75.0);
    pacer.Restart(0);
    EXPECT_EQ(pacer.FramesToRun(5.0), 1); // more than 0.1 s owed: forgotten but one frame
    pacer.Restart(10.0);                  // a resume restarts the clock
    EXPECT_EQ(pacer.FramesToRun(10.0 + 1 / 75.0), 0);
}

TEST(FramePacing, FastForwardRunsMoreFramesEachPacedSecondButAtMostFourTimesAsMany) {
    // Display rate, and the frames one second of refreshes runs while fast-forwarding.
    const struct {
        double Hertz;
        int Frames;
    } cases[] = {{60.0, 240}, {120.0, 240}, {144.0, 240}, {50.0, 200}, {30.0, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hertz);
        const auto fast = Refreshes(c.Hertz, int(c.Hertz), true);
        EXPECT_NEAR(Total(fast), c.Frames, 4);
        EXPECT_LE(Total(fast), 4 * Total(Refreshes(c.Hertz, int(c.Hertz))));
        EXPECT_LE(*std::max_element(fast.begin(), fast.end()), FramePacer::FastForwardFactor);
    }
    // A late refresh, owed two frames, still runs four, not eight.
    FramePacer pacer;
    pacer.Restart(0);
    EXPECT_EQ(pacer.FramesToRun(0.1, true), 4);
    // Letting go goes back to the paced count at once.
    EXPECT_EQ(pacer.FramesToRun(0.1 + 1 / 60.0, false), 1);
}

} // namespace
