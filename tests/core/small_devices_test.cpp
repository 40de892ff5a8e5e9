// Timer, random generator and gamepad controller.
#include <gtest/gtest.h>

#include "core/console.h"
#include "core/io_ports.h"

namespace {

using V32::V32Word;

// A refused read records a failure tagged with the port and still returns the word as an integer.
int32_t Read(V32::V32ControlInterface& device, int32_t port) {
    V32Word value;
    EXPECT_TRUE(device.ReadPort(port, value)) << "port " << port;
    return value.AsInteger();
}

// CurrentTime counts seconds and advances once every 60 frames: 59 frames leave it at 100, and the
// 60th moves it to 101.
TEST(Timer, SixtyFramesMakeOneSecond) {
    V32::V32Timer timer;
    timer.CurrentTime = 100;
    for (int frame = 0; frame < 59; ++frame)
        timer.ChangeFrame();
    EXPECT_EQ(timer.CurrentTime, 100);
    timer.ChangeFrame();
    EXPECT_EQ(timer.CurrentTime, 101);
    EXPECT_EQ(Read(timer, V32::TimerFrameCounter), 60);
}

TEST(Timer, MidnightRollsTheDateOverLeapYearsIncluded) {
    struct Case {
        uint32_t Year, Day;
        uint32_t ExpectedDate;
    };
    const Case cases[] = {
        {2024, 365, 2025u << 16},          // last day of a leap year
        {2023, 364, 2024u << 16},          // last day of a common year
        {2024, 364, (2024u << 16) | 365u}, // 30 December of a leap year
        {2100, 364, 2101u << 16},          // divisible by 100: not a leap year
        {2000, 365, 2001u << 16},          // divisible by 400: a leap year
    };
    for (const Case& c : cases) {
        V32::V32Timer timer;
        // The date packs the year into the upper 16 bits and a zero-based day into the lower 16,
        // so day 364 ends a common year and day 365 ends a leap year.
        timer.CurrentDate = (c.Year << 16) | c.Day;
        // 86,399 is the last second of a day (24 × 3600 − 1), so 60 frames reach midnight.
        timer.CurrentTime = 86399;
        for (int frame = 0; frame < 60; ++frame)
            timer.ChangeFrame();
        EXPECT_EQ(timer.CurrentDate, c.ExpectedDate) << c.Year << " day " << c.Day;
        EXPECT_EQ(timer.CurrentTime, 0);
    }
}

TEST(Timer, PortsAreReadOnlyAndCountCycles) {
    V32::V32Timer timer;
    // CycleCounter is set directly here, with no frame loop running.
    timer.CycleCounter = 2; // as the frame loop leaves it after two instructions
    EXPECT_EQ(Read(timer, V32::TimerCycleCounter), 2);
    EXPECT_FALSE(timer.WritePort(V32::TimerCurrentTime, V32Word::FromInteger(1)));
    V32Word value;
    // Port 4 is outside the timer's range, so the read is refused.
    EXPECT_FALSE(timer.ReadPort(4, value));
    timer.ChangeFrame();
    // A frame change resets the cycle count to 0.
    EXPECT_EQ(Read(timer, V32::TimerCycleCounter), 0);
}

TEST(RandomGenerator, FollowsTheLehmerSequenceFromOne) {
    V32::V32RNG rng;
    // Each read returns the current state and then multiplies it by 48,271 modulo 2^31 − 1:
    // 48,271² = 2,330,089,441, and subtracting 2,147,483,647 gives 182,605,794.
    for (int32_t expected : {1, 48271, 182605794, 1291394886, 1914720637})
        EXPECT_EQ(Read(rng, 0), expected);
    rng.Reset();
    EXPECT_EQ(Read(rng, 0), 1);
}

TEST(RandomGenerator, Seeding) {
    V32::V32RNG rng;
    // The seed's top bit is dropped, leaving 5.
    ASSERT_TRUE(rng.WritePort(0, V32Word::FromBinary(0x80000005)));
    EXPECT_EQ(Read(rng, 0), 5);
    ASSERT_TRUE(rng.WritePort(0, V32Word::FromInteger(0))); // ignored
    EXPECT_EQ(Read(rng, 0), 5 * 48271);
    rng.WritePort(0, V32Word::FromInteger(0x7FFFFFFF));
    // A seed equal to the modulus is read back once; the next state is 2,147,483,647 mod
    // 2,147,483,647 = 0, and 0 stays at 0 from then on.
    EXPECT_EQ(Read(rng, 0), 2147483647);
    EXPECT_EQ(Read(rng, 0), 0);
    EXPECT_EQ(Read(rng, 0), 0);
    V32Word value;
    EXPECT_FALSE(rng.ReadPort(1, value));
}

class Gamepads : public ::testing::Test {
  protected:
    V32::V32GamepadController Controller;

    // The control ports follow one another from GamepadLeft in GamepadControls order, and every
    // read uses the currently selected gamepad.
    int32_t Counter(V32::GamepadControls control) {
        return Read(Controller, int32_t(V32::GamepadLeft) + control);
    }
};

TEST_F(Gamepads, StartDisconnectedWithEveryControlLongReleased) {
    EXPECT_EQ(Read(Controller, V32::GamepadConnected), 0);
    for (int control = 0; control < V32::NumberOfControls; ++control)
        EXPECT_EQ(Counter(V32::GamepadControls(control)), -3600);
    EXPECT_FALSE(Controller.HasGamepad(0));
    EXPECT_FALSE(Controller.HasGamepad(4));
}

TEST_F(Gamepads, CountersCountFramesPressedAndReleased) {
    Controller.SetGamepadConnection(0, true);
    // The connection state is read after a frame change.
    Controller.ChangeFrame();
    EXPECT_EQ(Read(Controller, V32::GamepadConnected), 1);

    Controller.SetGamepadControl(0, V32::ButtonA, true);
    Controller.ChangeFrame();
    // Positive counters give the frames held and negative counters the frames released; each
    // change of state restarts the count at 1 or -1.
    EXPECT_EQ(Counter(V32::ButtonA), 1);
    Controller.SetGamepadControl(0, V32::ButtonA, true); // repeating the state changes nothing
    Controller.ChangeFrame();
    EXPECT_EQ(Counter(V32::ButtonA), 2);
    Controller.SetGamepadControl(0, V32::ButtonA, false);
    Controller.ChangeFrame();
    EXPECT_EQ(Counter(V32::ButtonA), -1);
    Controller.ChangeFrame();
    EXPECT_EQ(Counter(V32::ButtonA), -2);

    for (int frame = 0; frame < 4000; ++frame)
        Controller.ChangeFrame();
    // After 4000 released frames, the counter stops at -3600 instead of continuing down.
    EXPECT_EQ(Counter(V32::ButtonA), -3600);
}

TEST_F(Gamepads, ATapBetweenTwoFramesIsNeverSeen) {
    Controller.SetGamepadConnection(0, true);
    Controller.ChangeFrame();
    Controller.SetGamepadControl(0, V32::ButtonB, true);
    Controller.SetGamepadControl(0, V32::ButtonB, false);
    // Only the state at each frame change counts, so a press released before it never shows.
    Controller.ChangeFrame();
    EXPECT_LT(Counter(V32::ButtonB), 0);
}

TEST_F(Gamepads, OppositeDirectionsCannotBothBeHeld) {
    Controller.SetGamepadConnection(0, true);
    Controller.SetGamepadControl(0, V32::Right, true);
    for (int frame = 0; frame < 5; ++frame)
        Controller.ChangeFrame();
    // A host reporting every control in order while both are held: the later one wins.
    for (int frame = 0; frame < 3; ++frame) {
        Controller.SetGamepadControl(0, V32::Left, true);
        Controller.SetGamepadControl(0, V32::Right, true);
        Controller.SetGamepadControl(0, V32::Up, true);
        Controller.SetGamepadControl(0, V32::Down, true);
        Controller.ChangeFrame();
        EXPECT_EQ(Counter(V32::Right), 1);
        EXPECT_EQ(Counter(V32::Left), -1);
        EXPECT_EQ(Counter(V32::Down), 1);
        EXPECT_EQ(Counter(V32::Up), -1);
    }
}

TEST_F(Gamepads, DisconnectionShowsAtOnceAndIgnoresControls) {
    Controller.SetGamepadConnection(1, true);
    Controller.SetGamepadControl(1, V32::ButtonX, true);
    Controller.ChangeFrame();
    // Counter reads the selected gamepad, so gamepad 1 has to be selected before its counters can
    // be checked.
    Controller.WritePort(V32::GamepadSelectedGamepad, V32Word::FromInteger(1));
    EXPECT_EQ(Counter(V32::ButtonX), 1);

    Controller.SetGamepadConnection(1, false);
    // Disconnecting takes effect without waiting for a frame change: the pad reads as absent, and
    // its counters fall straight to -3600.
    EXPECT_EQ(Read(Controller, V32::GamepadConnected), 0);
    EXPECT_EQ(Counter(V32::ButtonX), -3600);
    // Controls of a disconnected gamepad are ignored even across a frame change.
    Controller.SetGamepadControl(1, V32::ButtonX, true);
    Controller.ChangeFrame();
    EXPECT_EQ(Counter(V32::ButtonX), -3600);
}

TEST_F(Gamepads, SelectionAndPortRules) {
    ASSERT_TRUE(Controller.WritePort(V32::GamepadSelectedGamepad, V32Word::FromInteger(3)));
    // The write succeeds, but a gamepad number of 4 leaves the selection unchanged.
    ASSERT_TRUE(Controller.WritePort(V32::GamepadSelectedGamepad, V32Word::FromInteger(4))); // ignored
    EXPECT_EQ(Read(Controller, V32::GamepadSelectedGamepad), 3);
    // Control ports are read-only.
    EXPECT_FALSE(Controller.WritePort(V32::GamepadButtonA, V32Word::FromInteger(1)));
    V32Word value;
    EXPECT_FALSE(Controller.ReadPort(V32::NumberOfGamepadPorts, value));
    // Reset selects gamepad 0 again.
    Controller.Reset();
    EXPECT_EQ(Read(Controller, V32::GamepadSelectedGamepad), 0);
}

} // namespace
