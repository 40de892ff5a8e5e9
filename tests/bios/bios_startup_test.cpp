// Switching on with the standard BIOS: the chime and the logo, then either the cartridge, started
// as on a console just reset, or the "no cartridge" screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include "tests/bios/bios_console.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"
#include "v32asm/testing.h"

namespace {

using bios_testing::BiosConsole;
using ::testing::ElementsAre;

// Runs frames until the cartridge halts, at most 60 (one second). Returns the frames run.
int RunUntilHalted(BiosConsole& bios) {
    // The 60-frame bound stops a cartridge that never halts from hanging the test. The count is
    // returned so that a test can check how long the start took.
    int frames = 0;
    while (!bios.Console.IsCPUHalted() && frames < 60) {
        bios.RunFrames(1);
        ++frames;
    }
    return frames;
}

TEST(BiosStartUp, PlaysTheChimeOnChannelZero) {
    BiosConsole bios;
    bios.RunFrames(3);
    EXPECT_EQ(bios.Console.SPU.Channels[0].State, V32::ChannelPlaying);
    // An assigned sound of -1 is the BIOS's own sound, so the chime is playing rather than a
    // cartridge sound.
    EXPECT_EQ(bios.Console.SPU.Channels[0].AssignedSound, -1);
    V32::SPUOutputBuffer sound;
    bios.Console.GetFrameSoundOutput(sound);
    // A nonzero sample shows the chime is actually heard, not just marked as playing.
    EXPECT_TRUE(std::ranges::any_of(sound.Samples, [](V32::SPUSample s) { return s.LeftSample != 0; }));
}

TEST(BiosStartUp, WithoutCartridgeShowsTheNoCartridgeScreenAndStays) {
    BiosConsole bios;
    // 119 frames, then one more frame whose text is read. The 600 frames after it check that the
    // screen neither changes nor hands control on.
    bios.RunFrames(119);
    const auto screen = bios.NextFrameText();
    EXPECT_THAT(screen, ElementsAre("STANDARD BIOS", "No cartridge inserted",
                                    "Insert a cartridge and restart the console.", "BIOS 1.2"));
    bios.RunFrames(600);
    EXPECT_EQ(bios.NextFrameText(), screen);
    EXPECT_FALSE(bios.Console.IsCPUHalted());
    // A top nibble of 1 means a BIOS address. The cartridge runs from 0x20000000 and the error
    // entry is at 0x10000000.
    EXPECT_EQ(bios.Console.CPU.InstructionPointer >> 28, 1) << "still in the BIOS";
}

TEST(BiosStartUp, StartsTheCartridgeWithinOneSecondAsOnAConsoleJustReset) {
    BiosConsole bios(v32asm::cartridgeFromSource("HLT"));
    const int frames = RunUntilHalted(bios);
    ASSERT_TRUE(bios.Console.IsCPUHalted()) << "the cartridge did not start within 60 frames";
    // HLT is the only word, at 0x20000000, and the pointer is left just past it.
    EXPECT_EQ(bios.Console.CPU.InstructionPointer, 0x20000001) << "the cartridge's first instruction halted";
    EXPECT_LE(frames, 60);

    const V32::V32Word* registers = bios.Console.CPU.Registers;
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(registers[r].AsBinary, 0u) << "R" << r;
    // R14 and R15 start at 0x3FFFFF, the highest address below 0x400000, where reads fail.
    EXPECT_EQ(registers[14].AsBinary, 0x3FFFFFu);
    EXPECT_EQ(registers[15].AsBinary, 0x3FFFFFu);

    // The register blocks compared word by word, full pixel budget included: the BIOS draws
    // nothing in the frame in which it starts the cartridge.
    using GPUWords = std::array<uint32_t, 12>;
    // bit_cast only compiles if the block is exactly 12 words, so a resized block fails the build.
    // It is compared with a default-built block.
    EXPECT_EQ(std::bit_cast<GPUWords>(bios.Console.GPU.Registers),
              std::bit_cast<GPUWords>(V32::GPURegisterBlock{}));
    // Each region is viewed as its six 32-bit fields, and all six must be zero.
    EXPECT_TRUE(std::ranges::all_of(bios.Console.GPU.Texture(-1).Regions, [](const V32::GPURegion& region) {
        return std::bit_cast<std::array<int32_t, 6>>(region) == std::array<int32_t, 6>{};
    })) << "the BIOS regions are zero again";
    // These are the values the renderer was last set to: BIOS texture -1, an all-ones multiply
    // colour and blending mode 32. The error-state test expects the same values.
    EXPECT_EQ(bios.LastCall("SelectTexture"), "SelectTexture -1");
    EXPECT_EQ(bios.LastCall("SetMultiplyColor"), "SetMultiplyColor FFFFFFFF");
    EXPECT_EQ(bios.LastCall("SetBlendingMode"), "SetBlendingMode 32");

    using SPUWords = std::array<uint32_t, 4>;
    EXPECT_EQ(std::bit_cast<SPUWords>(bios.Console.SPU.Registers),
              std::bit_cast<SPUWords>(V32::SPURegisterBlock{}));
    // The listed fields are compared as tuples, which compare element by element.
    auto fields = [](const V32::SPUChannel& c) {
        return std::tuple(c.State, c.AssignedSound, c.Volume, c.Speed, c.LoopEnabled, c.Position);
    };
    for (const V32::SPUChannel& channel : bios.Console.SPU.Channels)
        EXPECT_EQ(fields(channel), fields(V32::SPUChannel{}));

    const auto& ram = bios.Console.RAM;
    // Every RAM word is checked, down to the last one, which R14 and R15 point at.
    EXPECT_TRUE(std::all_of(ram.Words(), ram.Words() + ram.Size(), [](V32::V32Word w) {
        return w.AsBinary == 0;
    })) << "the BIOS's variables and stack are cleared";
}

TEST(BiosStartUp, CartridgeCanPlayItsOwnSoundOnTheChimesChannel) {
    // No channel or sound is selected first, so the OUT acts on the defaults, channel 0 and sound
    // 0.
    const std::vector<uint8_t> cartridge = v32asm::packCartridge({
        .program = v32asm::assemble(R"(
            OUT SPU_ChannelAssignedSound, 0     ; refused while channel 0 is busy
            OUT SPU_Command, SPU_PlaySelectedChannel
            HLT
        )"),
        .sounds = {v32asm::Sound{std::vector<V32::SPUSample>(44'100, {1000, 1000})}},
    });
    BiosConsole bios(cartridge);
    RunUntilHalted(bios);
    ASSERT_TRUE(bios.Console.IsCPUHalted());
    // Sound 0, not -1, shows the cartridge's assignment was accepted. So channel 0 was no longer
    // busy with the chime when the cartridge started.
    EXPECT_EQ(bios.Console.SPU.Channels[0].AssignedSound, 0);
    EXPECT_EQ(bios.Console.SPU.Channels[0].State, V32::ChannelPlaying);
}

} // namespace
