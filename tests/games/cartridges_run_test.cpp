// Every demo cartridge loads from its file and plays on, under the standard BIOS, through
// minutes of busy input without a hardware error.
#include <gtest/gtest.h>

#include "tests/bios/bios_console.h"
#include "tests/games/cartridge_files.h"

namespace {

using bios_testing::BiosConsole;

class DemoCartridge : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoCartridge, RunsWithoutAHardwareError) {
    BiosConsole console(games_testing::CartridgePath(GetParam()));
    EXPECT_EQ(console.Console.CPU.InstructionPointer >> 28, 1u) << "the BIOS starts first";
    console.Console.SetGamepadConnection(0, true);
    // A player mashing buttons: each control toggles at its own pace.
    for (int frame = 0; frame < 1800; ++frame) {
        for (int control = 0; control < 11; ++control)
            console.Console.SetGamepadControl(0, static_cast<V32::GamepadControls>(control),
                                              frame / (7 + 3 * control) % 2 == 1);
        console.RunFrames(1);
        if (frame < 60) continue; // the BIOS is still starting the cartridge
        ASSERT_EQ(console.Console.CPU.InstructionPointer >> 28, 2u)
            << "left the cartridge in frame " << frame;
    }
    EXPECT_FALSE(console.Console.IsCPUHalted());
}

INSTANTIATE_TEST_SUITE_P(Games, DemoCartridge, ::testing::Values("gamepad-tester", "av-demo", "star-catcher"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
