// How many console frames each display refresh runs, on displays of several rates.
#include <gtest/gtest.h>

#include "player/frame_pacing.h"

namespace {

using veltrano::host::FramePacer;

// Runs refreshes at the display's own period and returns the frames run by each.
std::vector<int> Refreshes(double hertz, int count) {
    FramePacer pacer;
    pacer.SetDisplayRate(hertz);
    pacer.Restart(100.0);
    std::vector<int> frames;
    for (int refresh = 1; refresh <= count; ++refresh)
        frames.push_back(pacer.FramesToRun(100.0 + refresh / hertz));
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

} // namespace
