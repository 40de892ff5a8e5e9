// The console frames of one display refresh: what each frame is handed, with the test script.
#include <gtest/gtest.h>

#include <vector>

#include "player/console_frames.h"

namespace {

using veltrano::host::ConsoleFrameSteps;
using veltrano::host::PortMasks;
using veltrano::host::RunConsoleFrames;
using veltrano::host::TestScript;

constexpr uint32_t A = 1u << 8, Left = 1u << 6, Start = 1u << 3;

struct Recorded {
    std::vector<PortMasks> Frames;
    int Shots = 0;
    ConsoleFrameSteps Steps(int stopAfter = 1000) {
        return {[this, stopAfter] { return int(Frames.size()) < stopAfter; },
                [this](const TestScript::Actions& actions) { Shots += int(actions.Shots.size()); },
                [this](const PortMasks& masks) { Frames.push_back(masks); }};
    }
};

TEST(ConsoleFrames, AScriptedReleaseOnTheSecondFrameOfARefreshTakesEffectThere) {
    TestScript script("0 press a; 1 release a; 1 press start; 1 shot /tmp/unused.png");
    Recorded recorded;
    int64_t frame = 0;
    // The keyboard holds Left across the whole refresh; port 4's phone holds A.
    RunConsoleFrames(2, {Left, 0, 0, A}, &script, frame, recorded.Steps());
    ASSERT_EQ(recorded.Frames.size(), 2u);
    EXPECT_EQ(recorded.Frames[0], (PortMasks{Left | A, 0, 0, A}));
    EXPECT_EQ(recorded.Frames[1], (PortMasks{Left | Start, 0, 0, A}));
    EXPECT_EQ(recorded.Shots, 1);
    EXPECT_EQ(frame, 2);

    // The script's held buttons carry on into the next refresh.
    RunConsoleFrames(1, {0, 0, 0, 0}, &script, frame, recorded.Steps());
    EXPECT_EQ(recorded.Frames[2], (PortMasks{Start, 0, 0, 0}));
}

TEST(ConsoleFrames, WithoutAScriptOrOnceTheGameStopped) {
    Recorded recorded;
    int64_t frame = 5;
    RunConsoleFrames(2, {A, 0, 0, 0}, nullptr, frame, recorded.Steps(1)); // stops after one frame
    EXPECT_EQ(recorded.Frames, std::vector<PortMasks>{(PortMasks{A, 0, 0, 0})});
    EXPECT_EQ(frame, 6);
    RunConsoleFrames(0, {A, 0, 0, 0}, nullptr, frame, recorded.Steps());
    EXPECT_EQ(frame, 6);
}

} // namespace
