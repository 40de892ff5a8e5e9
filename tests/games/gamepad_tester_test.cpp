// The gamepad tester shows each port's connection and every control's counter as it runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/bios/bios_console.h"
#include "tests/games/cartridge_files.h"

namespace {

using bios_testing::BiosConsole;
using ::testing::Contains;

constexpr int FramesToStart = 60; // the BIOS starts a cartridge within a second

// Ports 0 and 2 are connected, so ports 1 and 3 on screen (numbered from 1) read connected. Each
// unpressed control's counter shows -3600.
TEST(GamepadTester, ShowsEachPortsConnection) {
    BiosConsole tester(games_testing::CartridgePath("gamepad-tester"));
    tester.Console.SetGamepadConnection(0, true);
    tester.Console.SetGamepadConnection(2, true);
    tester.RunFrames(FramesToStart);
    const auto screen = tester.NextFrameText();
    EXPECT_THAT(screen, Contains("GAMEPAD TESTER"));
    EXPECT_THAT(screen, Contains("PORT 1 PORT 2 PORT 3 PORT 4"));
    EXPECT_THAT(screen, Contains("connected not connected connected not connected"));
    EXPECT_THAT(screen, Contains("Start -3600 Start -3600 Start -3600 Start -3600"));
}

// Every control of a port counts its own press, whichever port and control it is.
TEST(GamepadTester, CountsAPressOnThePressedPortOnly) {
    // The port and control pressed, the label on screen, and the text that every other port shows
    // for that same control.
    struct Press {
        int port;
        V32::GamepadControls control;
        std::string name, others;
    };
    const Press presses[] = {{0, V32::Left, "Left", "Left -3600"},
                             {1, V32::ButtonA, "A", "A -3600"},
                             {3, V32::ButtonR, "R", "R -3600"},
                             {2, V32::ButtonStart, "Start", "Start -3600"}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        BiosConsole tester(games_testing::CartridgePath("gamepad-tester"));
        for (int port = 0; port < 4; ++port)
            tester.Console.SetGamepadConnection(port, true);
        tester.RunFrames(FramesToStart);
        tester.Console.SetGamepadControl(press.port, press.control, true);
        // Each NextFrameText call runs one frame. The pressed port's counter reads 1, 2, then 3
        // while every other port stays at -3600. Ports are joined by single spaces.
        for (const int held : {1, 2, 3}) {
            std::string row;
            for (int port = 0; port < 4; ++port)
                row += (port ? " " : "") +
                       (port == press.port ? press.name + " " + std::to_string(held) : press.others);
            EXPECT_THAT(tester.NextFrameText(), Contains(row));
        }
        tester.Console.SetGamepadControl(press.port, press.control, false);
        // On the first frame after release the counter reads -1.
        EXPECT_THAT(tester.NextFrameText(), Contains(::testing::HasSubstr(press.name + " -1")));
        // The channel whose index matches the pressed port is playing after the press.
        EXPECT_EQ(tester.Console.SPU.Channels[press.port].State, V32::ChannelPlaying) << "the press clicked";
    }
}

} // namespace
