// The standard BIOS's error screen: a cartridge that fails ends on a screen that names the error
// and shows the instruction pointer, instruction and immediate value the CPU left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "tests/bios/bios_console.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"
#include "v32asm/testing.h"

namespace {

using bios_testing::BiosConsole;
using ::testing::ElementsAre;

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

// The frame after the cartridge's failure, well after the BIOS started it.
constexpr int FramesToTheErrorScreen = 60;

struct FailureCase {
    const char* setup;   // runs first
    const char* failing; // the instruction that fails, last in the cartridge
    int code;
    uint32_t immediate; // the last immediate the CPU fetched
    const char* name;
    const char* explanation;

    friend void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.failing; }
};

// Test names after the error: "Division_by_zero".
std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, ' ', '_');
    return name;
}

class BiosErrorScreen : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BiosErrorScreen, NamesTheErrorAndShowsTheCPUValues) {
    const FailureCase& failure = GetParam();
    const std::string program = std::string(failure.setup) + "\n" + failure.failing;
    BiosConsole bios(v32asm::cartridgeFromSource(program));
    bios.RunFrames(FramesToTheErrorScreen);
    const auto screen = bios.NextFrameText();

    // The pointer is past the failing instruction, which is the last of the program.
    const auto pointer = static_cast<uint32_t>(0x20000000 + v32asm::assemble(program).size());
    const uint32_t instruction = v32asm::assemble(failure.failing).front();
    EXPECT_THAT(screen,
                ElementsAre("HARDWARE ERROR", "The program has stopped because of this error:", failure.name,
                            failure.explanation, "Error code " + std::to_string(failure.code),
                            "Instruction pointer " + Hex(pointer), "Instruction " + Hex(instruction),
                            "Immediate value " + Hex(failure.immediate),
                            "Reset the console to start again."));
    bios.RunFrames(120);
    EXPECT_EQ(bios.NextFrameText(), screen) << "the screen stays";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BiosErrorScreen,
    ::testing::Values(FailureCase{"MOV R1, 7", "IDIV R1, 0", 6, 0, "Division by zero",
                                  "A division or remainder had a divisor of zero."},
                      FailureCase{"MOV R1, 7", "OUT 0x501, 0x1234", 3, 0x1234, "Invalid port write",
                                  "The program wrote a port that does not exist or cannot be written."},
                      FailureCase{"", "MOV R1, [0x400000]", 0, 0x400000, "Invalid memory read",
                                  "The program read from an address where no memory is connected."},
                      FailureCase{"MOV R2, 0x55", "POP R1", 5, 0x55, "Stack underflow",
                                  "POP or RET found the stack empty: more was taken than was put on."},
                      FailureCase{"MOV R1, -8.0\nMOV R2, 0.5", "POW R1, R2", 10, 0x3F000000,
                                  "Power has no real solution",
                                  "POW was given a negative base and a fractional exponent."}),
    CaseName);

TEST(BiosErrorScreenCode, UnknownCodeIsShownAsItsNumber) {
    // A program may jump to the error entry itself, with any values in R0-R3.
    BiosConsole bios(v32asm::cartridgeFromSource(R"(
        MOV R0, 42
        MOV R1, 0xCAFE
        MOV R2, -1
        MOV R3, 0x12345678
        MOV R15, 0              ; a stack the BIOS must not use
        JMP 0x10000000
    )"));
    bios.RunFrames(FramesToTheErrorScreen);
    EXPECT_THAT(bios.NextFrameText(),
                ElementsAre("HARDWARE ERROR",
                            "The program has stopped because of this error:", "Unknown error 42",
                            "The error entry was reached with a code that has no meaning.", "Error code 42",
                            "Instruction pointer 0000CAFE", "Instruction FFFFFFFF",
                            "Immediate value 12345678", "Reset the console to start again."));
}

TEST(BiosErrorScreenState, StartsFromWhateverStateTheProgramLeft) {
    // The program leaves odd drawing state, changes the BIOS region of 'A' and plays a looping
    // sound before it fails.
    const std::vector<uint8_t> cartridge = v32asm::packCartridge({
        .program = v32asm::assemble(R"(
            OUT GPU_SelectedTexture, -1
            OUT GPU_SelectedRegion, 65
            OUT GPU_RegionMinX, 500
            OUT GPU_SelectedTexture, 0
            OUT GPU_ActiveBlending, GPU_BlendingSubtract
            OUT GPU_MultiplyColor, 0
            OUT SPU_SelectedSound, 0
            OUT SPU_SoundPlayWithLoop, 1
            OUT SPU_SelectedChannel, 3
            OUT SPU_ChannelAssignedSound, 0
            OUT SPU_Command, SPU_PlaySelectedChannel
            MOV R1, 1
            IDIV R1, 0
        )"),
        .textures = {v32asm::Texture{1, 1, {V32::GPUColor{}}}},
        .sounds = {v32asm::Sound{std::vector<V32::SPUSample>(100, {1000, 1000})}},
    });
    BiosConsole bios(cartridge);
    bios.RunFrames(FramesToTheErrorScreen);
    const auto screen = bios.NextFrameText();
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[0], "HARDWARE ERROR");
    EXPECT_EQ(screen[2], "Division by zero");
    EXPECT_EQ(bios.Console.SPU.Channels[3].State, V32::ChannelStopped);
    EXPECT_EQ(bios.LastCall("SelectTexture"), "SelectTexture -1");
    EXPECT_EQ(bios.LastCall("SetBlendingMode"), "SetBlendingMode 32");
}

} // namespace
