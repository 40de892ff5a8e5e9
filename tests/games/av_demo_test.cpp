// The audio-visual demo uses every blending mode in one frame, and plays
// its tune on several channels at once, looping, so that the music never stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/bios/bios_console.h"
#include "tests/games/cartridge_files.h"

namespace {

using bios_testing::BiosConsole;

// After 120 frames the recorded calls are cleared so that only one frame is inspected. The set
// keeps each distinct mode once, and ElementsAre needs exactly these three, in sorted order.
TEST(AvDemo, DrawsWithEveryBlendingModeInOneFrame) {
    BiosConsole demo(games_testing::CartridgePath("av-demo"));
    demo.RunFrames(120);
    demo.Recorder.Calls.clear();
    demo.RunFrames(1);
    std::set<std::string> modes;
    for (const std::string& call : demo.Recorder.Calls)
        if (call.starts_with("SetBlendingMode ")) modes.insert(call);
    EXPECT_THAT(modes,
                ::testing::ElementsAre("SetBlendingMode 32", "SetBlendingMode 33", "SetBlendingMode 34"));
    EXPECT_THAT(demo.NextFrameText(), ::testing::Contains("NIGHT GARDEN"));
}

// The checks run after 120 frames and again after 3,600 more. Each time, at least three channels
// must be playing with their loop on, and the frame's sound must have a nonzero left sample.
TEST(AvDemo, PlaysSeveralLoopingChannelsAtOnceForMinutes) {
    BiosConsole demo(games_testing::CartridgePath("av-demo"));
    for (const int frames : {120, 3600}) {
        demo.RunFrames(frames);
        const auto& channels = demo.Console.SPU.Channels;
        const auto looping = std::ranges::count_if(channels, [](const V32::SPUChannel& channel) {
            return channel.State == V32::ChannelPlaying && channel.LoopEnabled;
        });
        EXPECT_GE(looping, 3) << "after " << frames << " more frames";
        V32::SPUOutputBuffer sound;
        demo.Console.GetFrameSoundOutput(sound);
        EXPECT_TRUE(std::ranges::any_of(sound.Samples, [](V32::SPUSample s) { return s.LeftSample != 0; }));
    }
}

} // namespace
