// The SPU's ports, channel commands, reset and sound loading.
#include <limits>

#include "tests/core/spu_fixture.h"

namespace V32::Testing {
namespace {

// A float port, the value written to it, and the value expected when it is read back.
struct FloatClampCase {
    const char* Name;
    int32_t Port;
    float Written, Stored;
};

// The cases run in order on one SPU. The clamped ranges are 0 to 2 for global volume, 0 to 8 for
// channel volume and 0 to 128 for speed. A non-finite write keeps the previous value: "speed
// -infinite" leaves the 0.25 from the case before it instead of clamping to 0.
TEST_F(SPUTest, FloatSettingsAreClampedAndNonFiniteValuesIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                infinity = std::numeric_limits<float>::infinity();
    const FloatClampCase cases[] = {
        {"global high", SPUGlobalVolume, 3.0f, 2.0f},
        {"global low", SPUGlobalVolume, -1.0f, 0.0f},
        {"global NaN", SPUGlobalVolume, nan, 0.0f},
        {"volume high", SPUChannelVolume, 9.0f, 8.0f},
        {"volume infinite", SPUChannelVolume, infinity, 8.0f},
        {"speed high", SPUChannelSpeed, 200.0f, 128.0f},
        {"speed low", SPUChannelSpeed, -1.0f, 0.0f},
        {"speed in range", SPUChannelSpeed, 0.25f, 0.25f},
        {"speed -infinite", SPUChannelSpeed, -infinity, 0.25f},
    };
    for (const FloatClampCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFloat(c.Port, c.Written);
        EXPECT_EQ(Read(c.Port).AsFloat(), c.Stored);
    }
}

struct IntegerClampCase {
    const char* Name;
    int32_t Port, Written, Stored;
};

// The 500-sample ramp allows positions 0 to 499. The cases run in order, and the loop start and
// end clamp against each other: with the end at 100, a start of 300 becomes 100, and an end of 50
// is raised to the start, 100. Any nonzero loop flag reads back as 1.
TEST_F(SPUTest, SoundAndChannelSettingsAreClampedToTheSound) {
    LoadRamp(0, 500);
    Write(SPUSelectedSound, 0);
    Write(SPUChannelAssignedSound, 0);
    const IntegerClampCase cases[] = {
        {"position high", SPUChannelPosition, 1'000'000, 499},
        {"position low", SPUChannelPosition, -5, 0},
        {"loop flag", SPUSoundPlayWithLoop, 7, 1},
        {"channel loop flag", SPUChannelLoopEnabled, -3, 1},
        {"channel loop flag off", SPUChannelLoopEnabled, 0, 0},
        {"loop end high", SPUSoundLoopEnd, 600, 499},
        {"loop start low", SPUSoundLoopStart, -5, 0},
        {"loop end to 100", SPUSoundLoopEnd, 100, 100},
        {"loop start lowered to end", SPUSoundLoopStart, 300, 100},
        {"loop end raised to start", SPUSoundLoopEnd, 50, 100},
    };
    for (const IntegerClampCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write(c.Port, c.Written);
        EXPECT_EQ(Read(c.Port).AsInteger(), c.Stored);
    }
}

// Ids 0 to 4 are loaded, so 5 and -2 leave the selection at -1. Sound 4 has length 10 + 4 = 14.
// Loading id 5 makes 5 selectable. Sound -1 has no samples here, so its length is 0. Channels run
// from 0 to 15, so 16 and -1 leave channel 0 selected.
TEST_F(SPUTest, OnlyLoadedSoundsAndExistingChannelsCanBeSelected) {
    for (int32_t id = 0; id < 5; ++id)
        LoadRamp(id, static_cast<int16_t>(10 + id));
    Write(SPUSelectedSound, 5);
    Write(SPUSelectedSound, -2);
    EXPECT_EQ(Read(SPUSelectedSound).AsInteger(), -1);
    Write(SPUSelectedSound, 4);
    EXPECT_EQ(Read(SPUSoundLength).AsInteger(), 14) << "ports 4-7 follow the selected sound";
    LoadRamp(5, 10);
    Write(SPUSelectedSound, 5);
    EXPECT_EQ(Read(SPUSelectedSound).AsInteger(), 5);
    Write(SPUSelectedSound, -1);
    EXPECT_EQ(Read(SPUSoundLength).AsInteger(), 0);

    Write(SPUSelectedChannel, 16);
    Write(SPUSelectedChannel, -1);
    EXPECT_EQ(Read(SPUSelectedChannel).AsInteger(), 0);
    Write(SPUSelectedChannel, 15);
    WriteFloat(SPUChannelVolume, 3.0f);
    EXPECT_EQ(spu.Channels[15].Volume, 3.0f) << "ports 8-13 follow the selected channel";
}

// Sound 2 was never loaded, so the assignment is refused. Playing and paused channels both keep
// sound 0. Only after a stop does sound 1 take effect.
TEST_F(SPUTest, OnlyAStoppedChannelTakesAnotherSound) {
    LoadRamp(0, 10);
    LoadRamp(1, 10);
    Write(SPUChannelAssignedSound, 2);
    EXPECT_EQ(Read(SPUChannelAssignedSound).AsInteger(), -1);
    Play(0, 0);
    Write(SPUChannelAssignedSound, 1);
    EXPECT_EQ(Read(SPUChannelAssignedSound).AsInteger(), 0);
    Write(SPUCommand, SPUCommandPauseSelectedChannel);
    Write(SPUChannelAssignedSound, 1);
    EXPECT_EQ(Read(SPUChannelAssignedSound).AsInteger(), 0);
    Write(SPUCommand, SPUCommandStopSelectedChannel);
    Write(SPUChannelAssignedSound, 1);
    EXPECT_EQ(Read(SPUChannelAssignedSound).AsInteger(), 1);
}

// Ports 14, 15 and 255 are refused both ways. Command values 0, 47, 54 and 64 are accepted but do
// nothing, so channel 0 stays stopped.
TEST_F(SPUTest, CommandPortCannotBeReadAndLengthAndStateCannotBeWritten) {
    V32Word word;
    EXPECT_FALSE(spu.ReadPort(SPUCommand, word));
    EXPECT_FALSE(spu.WritePort(SPUSoundLength, V32Word::FromInteger(5)));
    EXPECT_FALSE(spu.WritePort(SPUChannelState, V32Word::FromInteger(ChannelPlaying)));
    for (int32_t port : {14, 15, 255}) {
        EXPECT_FALSE(spu.ReadPort(port, word)) << port;
        EXPECT_FALSE(spu.WritePort(port, V32Word::FromInteger(0))) << port;
    }
    for (int32_t ignored : {0, 47, 54, 64})
        EXPECT_TRUE(spu.WritePort(SPUCommand, V32Word::FromInteger(ignored)));
    EXPECT_EQ(State(0), ChannelStopped);
}

// The sound's loop flag is set while the channel is paused. Resuming keeps position 40 and the
// channel's own loop flag of 0. A second Play on the now-playing channel restarts it at 0 and
// copies the sound's flag.
TEST_F(SPUTest, PlayRestartsAPlayingChannelAndResumesAPausedOne) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Play(0, 0);
    Write(SPUChannelPosition, 40);
    Write(SPUCommand, SPUCommandPauseSelectedChannel);
    Write(SPUSoundPlayWithLoop, 1);
    Write(SPUCommand, SPUCommandPlaySelectedChannel);
    EXPECT_EQ(Read(SPUChannelPosition).AsInteger(), 40) << "a paused channel resumes";
    EXPECT_EQ(Read(SPUChannelLoopEnabled).AsInteger(), 0) << "with its own loop setting";

    Write(SPUCommand, SPUCommandPlaySelectedChannel);
    EXPECT_EQ(Read(SPUChannelPosition).AsInteger(), 0) << "a playing channel restarts";
    EXPECT_EQ(Read(SPUChannelLoopEnabled).AsInteger(), 1) << "with the sound's loop setting";
}

TEST_F(SPUTest, ChannelCommandsMoveBetweenStates) {
    LoadRamp(0, 100);
    // Channel 0 playing, 1 paused, 2 stopped at position 30, 3 paused from stopped.
    Play(0, 0);
    // Play leaves channel 1 selected, so the position and pause that follow apply to channel 1.
    Play(1, 0);
    Write(SPUChannelPosition, 20);
    Write(SPUCommand, SPUCommandPauseSelectedChannel);
    Write(SPUSelectedChannel, 2);
    Write(SPUChannelAssignedSound, 0);
    Write(SPUChannelPosition, 30);
    Write(SPUSelectedChannel, 3);
    Write(SPUCommand, SPUCommandPauseSelectedChannel);
    EXPECT_EQ(State(3), ChannelPaused) << "pausing a stopped channel pauses it";

    // Pause-all and resume-all touch only channels that are playing or paused. Channel 3, paused
    // while stopped, is resumed like the others, and stopped channel 2 is left alone.
    Write(SPUCommand, SPUCommandPauseAllChannels);
    EXPECT_EQ(State(0), ChannelPaused);
    EXPECT_EQ(State(2), ChannelStopped);
    Write(SPUCommand, SPUCommandResumeAllChannels);
    EXPECT_EQ(State(0), ChannelPlaying);
    EXPECT_EQ(State(1), ChannelPlaying);
    EXPECT_EQ(State(2), ChannelStopped);
    EXPECT_EQ(Read(SPUChannelPosition).AsInteger(), 0) << "channel 3 still at the start";

    // Stop-all resets the position of each channel it stops.
    Write(SPUCommand, SPUCommandStopAllChannels);
    for (int32_t channel : {0, 1, 3}) {
        EXPECT_EQ(State(channel), ChannelStopped);
        EXPECT_EQ(spu.Channels[channel].Position, 0.0);
    }
    EXPECT_EQ(spu.Channels[2].Position, 30.0) << "an already stopped channel keeps its position";

    // Unlike the stop-all above, stopping a channel that was just played puts its position back to
    // 0.
    Write(SPUSelectedChannel, 2);
    Write(SPUCommand, SPUCommandPlaySelectedChannel);
    Write(SPUCommand, SPUCommandStopSelectedChannel);
    EXPECT_EQ(State(2), ChannelStopped);
    EXPECT_EQ(Read(SPUChannelPosition).AsInteger(), 0);
}

// Reset brings back global gain 1.0, selections -1 and 0, and channel defaults of volume 0.5,
// speed 1 and loop off. It also clears the output block and its sequence. Unloaded sound 0 now has
// loop end -1, which is its length of 0 minus 1.
TEST_F(SPUTest, ResetRestoresSettingsButKeepsTheSamples) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Write(SPUSoundLoopStart, 10);
    Write(SPUSoundPlayWithLoop, 1);
    WriteFloat(SPUGlobalVolume, 0.25f);
    Play(5, 0, 2.0f, 3.0f);
    Write(SPUChannelLoopEnabled, 1);
    spu.UpdateOutputBuffer();
    spu.UnloadSound(0); // an unloaded sound keeps its loop settings until the reset

    spu.Reset();
    EXPECT_EQ(Read(SPUGlobalVolume).AsFloat(), 1.0f);
    EXPECT_EQ(Read(SPUSelectedSound).AsInteger(), -1);
    EXPECT_EQ(Read(SPUSelectedChannel).AsInteger(), 0);
    const SPUChannel& channel = spu.Channels[5];
    EXPECT_EQ(channel.State, ChannelStopped);
    EXPECT_EQ(channel.AssignedSound, -1);
    EXPECT_EQ(channel.Volume, 0.5f);
    EXPECT_EQ(channel.Speed, 1.0f);
    EXPECT_EQ(channel.LoopEnabled, 0);
    EXPECT_EQ(channel.Position, 0.0);
    EXPECT_EQ(spu.OutputBuffer.Sequence, 0u);
    EXPECT_EQ(spu.OutputBuffer.Samples[1], SPUSample{});
    EXPECT_EQ(spu.Sound(0).LoopEnd, -1);

    // A loaded sound keeps its 50 samples across the reset. Its loop goes back to the start 0 and
    // the end 50 − 1 = 49.
    LoadRamp(1, 50);
    Write(SPUSelectedSound, 1);
    Write(SPUSoundLoopStart, 10);
    spu.Reset();
    Write(SPUSelectedSound, 1);
    EXPECT_EQ(Read(SPUSoundLength).AsInteger(), 50);
    EXPECT_EQ(Read(SPUSoundLoopStart).AsInteger(), 0);
    EXPECT_EQ(Read(SPUSoundLoopEnd).AsInteger(), 49);
}

// Unloading keeps the loop settings even though the length is now 0. Loading 30 samples resets the
// loop to 0 through 29 and turns the loop flag off.
TEST_F(SPUTest, LoadingASoundResetsItsLoopAndUnloadingKeepsIt) {
    LoadRamp(0, 100);
    Write(SPUSelectedSound, 0);
    Write(SPUSoundLoopStart, 10);
    Write(SPUSoundLoopEnd, 20);
    Write(SPUSoundPlayWithLoop, 1);
    spu.UnloadSound(0);
    EXPECT_EQ(Read(SPUSoundLength).AsInteger(), 0);
    EXPECT_EQ(Read(SPUSoundLoopStart).AsInteger(), 10);
    EXPECT_EQ(Read(SPUSoundLoopEnd).AsInteger(), 20);

    LoadRamp(0, 30);
    EXPECT_EQ(Read(SPUSoundPlayWithLoop).AsInteger(), 0);
    EXPECT_EQ(Read(SPUSoundLoopStart).AsInteger(), 0);
    EXPECT_EQ(Read(SPUSoundLoopEnd).AsInteger(), 29);
}

} // namespace
} // namespace V32::Testing
