// The console's frame cycle, load figures, power and reset, clock and bus map.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"
#include "v32asm/testing.h"

namespace {

using testing_support::ProgramRunner;

TEST(FrameCycle, WaitEndsTheFrameAndJumpsCountAsCycles) {
    // WAIT at the reset entry, then a jump back to it: 1 cycle in the first frame, 2 later.
    ProgramRunner runner("start:\nWAIT\nJMP start");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Console.Timer.CycleCounter, 1);
    // Load is a percentage of the 250,000 cycles a frame allows (see the next test): 1 / 250,000 ×
    // 100 = 0.0004.
    EXPECT_FLOAT_EQ(runner.Console.GetCPULoad(), 0.0004f);
    runner.RunFrames(1);
    // CycleCounter reads 2, not 3: it counts the cycles of the latest frame rather than keeping a
    // running total.
    EXPECT_EQ(runner.Console.Timer.CycleCounter, 2);
}

TEST(FrameCycle, LoadFiguresCoverTheLastTwoFrames) {
    // 1 + 2 x 124,999 + the closing halt: exactly one full frame, then halted from the next on.
    ProgramRunner runner("MOV R0, 124999\nloop:\nISUB R0, 1\nJT R0, loop");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Console.Timer.CycleCounter, 250000);
    // JT falls through once R0 reaches 0, and the end of the program halts the CPU.
    EXPECT_TRUE(runner.Console.IsCPUHalted());
    EXPECT_FLOAT_EQ(runner.Console.GetCPULoad(), 100.0f);
    runner.RunFrames(1);
    // The CPU runs nothing in the second frame because it is halted, yet the figure stays 100
    // while the full first frame is still one of the last two; it falls to 0 only after the third
    // frame.
    EXPECT_FLOAT_EQ(runner.Console.GetCPULoad(), 100.0f);
    runner.RunFrames(1);
    EXPECT_FLOAT_EQ(runner.Console.GetCPULoad(), 0.0f);
}

// An empty program halts at once, but the frame counter and the sound output sequence still
// advance once per frame.
TEST(FrameCycle, HaltedCpuStillChangesFrames) {
    ProgramRunner runner("");
    runner.RunFrames(3);
    EXPECT_TRUE(runner.Console.IsCPUHalted());
    EXPECT_EQ(runner.Console.Timer.FrameCounter, 3);
    EXPECT_EQ(runner.Console.SPU.OutputBuffer.Sequence, 3u);
}

TEST(FrameCycle, PoweredOffConsoleDoesNothing) {
    ProgramRunner runner("");
    runner.RunFrames(2);
    // Powering off freezes both counters at their values after two frames and logs the message
    // checked last.
    runner.Console.SetPower(false);
    runner.RunFrames(2);
    EXPECT_EQ(runner.Console.Timer.FrameCounter, 2);
    EXPECT_EQ(runner.Console.SPU.OutputBuffer.Sequence, 2u);
    EXPECT_EQ(runner.Recorder.Log.back(), "Console power OFF");
}

TEST(FrameCycle, SoundOnlyFrameRunsNoInstruction) {
    ProgramRunner runner("MOV R0, 1");
    // Passing true produces one frame of sound (sequence 1) without advancing the frame counter or
    // running the MOV, so R0 keeps its reset value 0.
    runner.Console.RunNextFrame(true);
    EXPECT_EQ(runner.Console.SPU.OutputBuffer.Sequence, 1u);
    EXPECT_EQ(runner.Console.Timer.FrameCounter, 0);
    EXPECT_EQ(runner.Integer(0), 0);
}

TEST(Power, SwitchingOnTwiceResetsOnce) {
    // The runner already leaves the console on, since the other tests run frames without switching
    // on, so this second switch-on must not log another reset.
    ProgramRunner runner("");
    runner.Console.SetPower(true);
    EXPECT_EQ(std::count(runner.Recorder.Log.begin(), runner.Recorder.Log.end(), "Console reset"), 1);
}

TEST(Power, ResetClearsRAMAndRegistersButNotTheClock) {
    ProgramRunner runner("MOV R3, 5\nMOV [0x10], R3\nIN R4, RNG_CurrentValue\nIN R4, RNG_CurrentValue");
    // 10:00:00 is 36,000 seconds; after the 60 frames below the clock reads 36,001, and Reset
    // leaves that value in place.
    runner.Console.SetCurrentTime(10, 0, 0);
    runner.RunFrames(60);
    runner.Console.Reset();
    EXPECT_EQ(runner.RAM(0x10).AsInteger(), 0);
    EXPECT_EQ(runner.Integer(3), 0);
    // Reset puts execution back at 0x10000004, where the program's first instruction sits.
    EXPECT_EQ(runner.Console.CPU.InstructionPointer, 0x10000004);
    // The program read the generator twice; Reset returns it to 1.
    EXPECT_EQ(runner.Console.RNG.CurrentValue, 1);
    EXPECT_EQ(runner.Console.Timer.FrameCounter, 0);
    EXPECT_EQ(runner.Console.Timer.CurrentTime, 36001);
    EXPECT_EQ(runner.Console.GetCPULoad(), 0.0f);
}

TEST(Clock, SettingClampsEveryField) {
    V32::V32Console console;
    // The date packs the year into the upper 16 bits and the day into the lower 16: year 40,000
    // clamps to 32,767 and day −5 clamps to 0.
    console.SetCurrentDate(40000, -5);
    EXPECT_EQ(console.Timer.CurrentDate, 32767u << 16);
    // Hours, minutes and seconds clamp to 23, 59 and 59: 23 × 3600 + 59 × 60 + 59 = 86,399.
    console.SetCurrentTime(25, 61, 61);
    EXPECT_EQ(console.Timer.CurrentTime, 86399);
    console.SetCurrentDate(2026, 400);
    EXPECT_EQ(console.Timer.CurrentDate, (2026u << 16) | 365u);
}

TEST(BusMap, MirrorsAndSlots) {
    testing_support::CallbackRecorder recorder;
    V32::V32Console console;
    auto cartridge = v32asm::romStream(v32asm::cartridgeFromSource("MOV R0, 1"));
    console.LoadCartridgeData(cartridge);
    console.SetPower(true);
    console.RAM.Words()[5] = V32::V32Word::FromInteger(55);

    // Each address differs from its target only in bits 30 and 31: 0x40000005 reaches RAM word 5,
    // 0xE0000000 reaches the cartridge at 0x20000000, and 0xC0000006 reaches RAM word 6.
    EXPECT_EQ(console.MemoryBus.Read(0x40000005).AsInteger(), 55);
    EXPECT_EQ(console.MemoryBus.Read(int32_t(0xE0000000)).AsBinary,
              console.CartridgeController.Words()[0].AsBinary);
    console.MemoryBus.WriteAddress(int32_t(0xC0000006), V32::V32Word::FromInteger(66));
    EXPECT_EQ(console.RAM.Words()[6].AsInteger(), 66);

    // Port bits 11-13 are ignored: 0x800 is the timer's date port again.
    V32::V32Word word;
    console.ControlBus.ReadPort(0x800, word);
    EXPECT_EQ(word.AsBinary, console.Timer.CurrentDate);
    console.ControlBus.ReadPort(0x501, word);
    EXPECT_EQ(word.AsInteger(), 2); // cartridge program size: MOV and its immediate
}

TEST(MemoryCardSaving, AFrameThatWritesTheCardEndsWithTheFileRewritten) {
    testing_support::TemporaryFolder folder;
    ProgramRunner runner("MOV R1, 0x12345678\nMOV [0x30000005], R1\nMOV R2, [0x30000005]");
    const std::string path = folder.File("card.memc");
    runner.Console.CreateMemoryCard(path);
    runner.Console.LoadMemoryCard(path);
    runner.RunFrames(1);
    // The card file is rewritten at the end of the frame, so no modification is left pending.
    EXPECT_FALSE(runner.Console.WasMemoryCardModified());
    const std::string bytes = testing_support::ReadFile(path);
    // Word 5 of the card appears at bytes 28 to 31 of the file, least significant byte first.
    EXPECT_EQ(bytes.substr(28, 4), std::string("\x78\x56\x34\x12", 4));
    EXPECT_EQ(runner.Integer(2), 0x12345678);
}

} // namespace
