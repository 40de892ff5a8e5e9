// State snapshots: sizes, a save-run-load round trip, identity checks and refused values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/snapshot.h"
#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"
#include "v32asm/testing.h"

namespace {

using testing_support::ProgramRunner;
using Snapshot = std::vector<uint8_t>;

// Counts frames in R0 and RAM, draws on the random generator, defines a region and plays a sound.
constexpr const char* Program = R"(
    MOV R1, 0x1234
    MOV [0x100], R1
    OUT GPU_SelectedRegion, 7
    OUT GPU_RegionMinX, 5
    OUT GPU_MultiplyColor, 0x80FF00FF
    OUT SPU_Command, SPU_PlaySelectedChannel
loop:
    IADD R0, 1
    MOV [0x101], R0
    IN R2, RNG_CurrentValue
    WAIT
    JMP loop
)";

// Builds a cartridge ROM whose program only halts, with `textures` one-texel textures and one
// two-sample sound. Changing `revision` gives a cartridge that differs only in its revision, and
// LoadState refuses that as another cartridge.
std::vector<uint8_t> CartridgeWithTextures(int textures, uint32_t revision = 0) {
    v32asm::RomContents contents{
        .program = v32asm::assemble("HLT"), .title = "Snapshot test", .revision = revision};
    for (int t = 0; t < textures; ++t)
        contents.textures.push_back({1, 1, {V32::GPUColor{1, 2, 3, 4}}});
    contents.sounds.push_back({{V32::SPUSample{100, -100}, V32::SPUSample{200, -200}}});
    return v32asm::packCartridge(contents);
}

// Runs Program on a console with a three-texture cartridge, gamepad 0 connected and its A button
// held, so that saved states carry cartridge textures and live input.
class Snapshots : public ::testing::Test {
  protected:
    ProgramRunner Runner{Program};

    void SetUp() override {
        LoadCartridge(CartridgeWithTextures(3));
        Runner.Console.SetGamepadConnection(0, true);
        Runner.Console.SetGamepadControl(0, V32::ButtonA, true);
    }

    // Unloading first lets a test swap one cartridge for another in the middle of a run. romStream
    // wraps the raw bytes as the stream that LoadCartridgeData reads.
    void LoadCartridge(const std::vector<uint8_t>& rom) {
        Runner.Console.UnloadCartridge();
        auto stream = v32asm::romStream(rom);
        Runner.Console.LoadCartridgeData(stream);
    }

    // Buffers start with the same filler so that bytes a save leaves alone compare equal.
    Snapshot Save() {
        // The buffer is sized from the console as it is now, because the snapshot size depends on
        // the textures that are loaded.
        Snapshot snapshot(V32::SnapshotSize(Runner.Console), 0xA5);
        EXPECT_TRUE(V32::SaveState(Runner.Console, snapshot.data()));
        return snapshot;
    }
};

// Unloading the three-texture cartridge shrinks the snapshot by 17,188,072 − 16,893,160 = 294,912
// bytes.
TEST_F(Snapshots, SizeFollowsTheLoadedTextures) {
    EXPECT_EQ(V32::SnapshotSize(Runner.Console), 17'188'072u);
    Runner.Console.UnloadCartridge();
    EXPECT_EQ(V32::SnapshotSize(Runner.Console), 16'893'160u);
}

// Saves after 5 frames, then releases A and runs 7 more frames so that the live state differs.
// After loading, a new save must match the first one byte for byte.
TEST_F(Snapshots, LoadingRestoresEverythingTheProgramSees) {
    Runner.RunFrames(5);
    const Snapshot saved = Save();
    const int32_t frames = Runner.Integer(0);

    Runner.Console.SetGamepadControl(0, V32::ButtonA, false);
    Runner.RunFrames(7);
    ASSERT_NE(Save(), saved);

    // Only the renderer calls made by LoadState itself are left to compare.
    Runner.Recorder.Calls.clear();
    ASSERT_TRUE(V32::LoadState(Runner.Console, saved.data()));
    EXPECT_EQ(Save(), saved);
    EXPECT_EQ(Runner.Integer(0), frames);
    EXPECT_EQ(Runner.RAM(0x101).AsInteger(), frames);
    // Program selected region 7 and set its MinX to 5. The restored registers select texture -1,
    // as the SelectTexture -1 call below shows.
    EXPECT_EQ(Runner.Console.GPU.Texture(-1).Regions[7].MinX, 5);
    // A was released after the save, so only the restored input state can show it as held.
    EXPECT_GT(Runner.Console.GamepadController.ProvidedGamepadStates[0].Controls[V32::ButtonA], 0);

    // The renderer is brought in line with the restored registers.
    const std::vector<std::string> reapplied = {"SelectTexture -1", "SetMultiplyColor 80FF00FF",
                                                "SetBlendingMode 32"};
    EXPECT_EQ(Runner.Recorder.Calls, reapplied);

    // The run continues exactly where the saved frame had stopped.
    Runner.RunFrames(1);
    // Each frame runs one pass of the loop (IADD, then WAIT), so one more frame raises R0 by
    // exactly 1.
    EXPECT_EQ(Runner.Integer(0), frames + 1);
}

// After two frames Program sits in its WAIT. The test clears the flag by hand and expects
// LoadState to set it again.
TEST_F(Snapshots, WaitingIsRestoredAndClearedByTheNextFrame) {
    Runner.RunFrames(2);
    ASSERT_EQ(Runner.Console.CPU.Waiting, 1);
    const Snapshot saved = Save();
    Runner.Console.CPU.Waiting = 0;
    ASSERT_TRUE(V32::LoadState(Runner.Console, saved.data()));
    EXPECT_EQ(Runner.Console.CPU.Waiting, 1);
}

// The word written to the card after the save survives the load, so loading a state does not roll
// back the memory card.
TEST_F(Snapshots, TheMemoryCardKeepsItsNewerContents) {
    testing_support::TemporaryFolder folder;
    Runner.Console.CreateMemoryCard(folder.File("card"));
    Runner.Console.LoadMemoryCard(folder.File("card"));
    const Snapshot saved = Save();
    Runner.Console.MemoryBus.WriteAddress(V32::Constants::MemoryCardStart, V32::V32Word::FromInteger(9));
    ASSERT_TRUE(V32::LoadState(Runner.Console, saved.data()));
    EXPECT_EQ(Runner.Console.MemoryCardController.Words()[0].AsInteger(), 9);
}

// The cartridge revision check and the BIOS check are tested one after the other. After both
// refusals the bytes from RAM up to CartridgeRegions still match the later run, so neither failed
// load changed anything.
TEST_F(Snapshots, AnotherCartridgeOrBiosIsRefusedAndNothingChanges) {
    Runner.RunFrames(3);
    const Snapshot saved = Save();
    Runner.RunFrames(2);
    const Snapshot current = Save();

    LoadCartridge(CartridgeWithTextures(3, /*revision*/ 1));
    // Clearing the log means back() can only be the message from this load attempt.
    Runner.Recorder.Log.clear();
    EXPECT_FALSE(V32::LoadState(Runner.Console, saved.data()));
    EXPECT_EQ(Runner.Recorder.Log.back(),
              "ERROR: Cannot load saved state. Current cartridge is not the same one that was saved");

    // The original cartridge goes back in so that only the BIOS differs for the second check.
    LoadCartridge(CartridgeWithTextures(3));
    auto otherBios = v32asm::romStream(v32asm::biosFromSource("HLT\nHLT"));
    Runner.Console.LoadBiosData(otherBios);
    EXPECT_FALSE(V32::LoadState(Runner.Console, saved.data()));
    EXPECT_EQ(Runner.Recorder.Log.back(),
              "ERROR: Cannot load saved state. Current BIOS is not the same one that was used when saving");

    // RAM, registers and counters are those of the later run.
    EXPECT_EQ(std::memcmp(Save().data() + V32::SnapshotLayout::RAM, current.data() + V32::SnapshotLayout::RAM,
                          V32::SnapshotLayout::CartridgeRegions - V32::SnapshotLayout::RAM),
              0);
}

// Writes the raw bytes of `value` at `offset` in host byte order. memcpy allows offsets that are
// not aligned to T.
template <typename T> void Patch(Snapshot& snapshot, size_t offset, T value) {
    std::memcpy(snapshot.data() + offset, &value, sizeof(T));
}

// Each damage is applied to its own copy of one good save. Every refused load must leave the
// console exactly as it was just before the attempt.
TEST_F(Snapshots, ValuesTheConsoleCannotHaveAreRefused) {
    using namespace V32::SnapshotLayout;
    const Snapshot saved = Save();
    struct Damage {
        const char* Name;
        void (*Apply)(Snapshot&);
    };
    const Damage damages[] = {
        {"selected gamepad 9", [](Snapshot& s) { Patch<int32_t>(s, SelectedGamepad, 9); }},
        {"selected texture past the loaded ones",
         [](Snapshot& s) { Patch<int32_t>(s, GPURegisters + 20, 3); }},
        {"selected region 4096", [](Snapshot& s) { Patch<int32_t>(s, GPURegisters + 24, 4096); }},
        {"NaN drawing angle", [](Snapshot& s) { Patch<float>(s, GPURegisters + 44, NAN); }},
        {"region outside the texture",
         [](Snapshot& s) { Patch<int32_t>(s, CartridgeRegions + 24 * 5, 5000); }},
        {"negative region corner", [](Snapshot& s) { Patch<int32_t>(s, BiosRegions + 24 * 7 + 12, -1); }},
        {"hotspot 2048", [](Snapshot& s) { Patch<int32_t>(s, CartridgeRegions + 16, 2048); }},
        {"hotspot -1025", [](Snapshot& s) { Patch<int32_t>(s, BiosRegions + 20, -1025); }},
        {"selected channel 16", [](Snapshot& s) { Patch<int32_t>(s, SPURegisters + 12, 16); }},
        {"NaN channel position", [](Snapshot& s) { Patch<double>(s, SPUChannels + 24, NAN); }},
        {"negative channel position", [](Snapshot& s) { Patch<double>(s, SPUChannels + 24, -3.0); }},
        {"infinite global volume", [](Snapshot& s) { Patch<float>(s, SPURegisters + 4, INFINITY); }},
        {"sound longer than its samples", [](Snapshot& s) { Patch<int32_t>(s, CartridgeSounds, 5000); }},
        {"loop start before the sound", [](Snapshot& s) { Patch<int32_t>(s, CartridgeSounds + 8, -7); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        // Copying keeps each case to a single damaged field.
        Snapshot damaged = saved;
        damage.Apply(damaged);
        // One frame is run so that the console no longer matches `saved`, and any partial restore
        // then shows up in the comparison.
        Runner.RunFrames(1);
        const Snapshot before = Save();
        EXPECT_FALSE(V32::LoadState(Runner.Console, damaged.data()));
        EXPECT_EQ(Save(), before);
    }
}

// The far ends of what regions may hold: corners on the last texel, hotspots at both limits.
TEST_F(Snapshots, RegionsAtTheirLimitsAreAccepted) {
    using namespace V32::SnapshotLayout;
    // All four corner fields of cartridge region 0 are set to 1023, and the two hotspot fields to
    // -1024 and 2047. Together with 2048 and -1025 being refused, the accepted hotspot range is
    // -1024 to 2047. The save after loading must match the patched bytes exactly, so nothing is
    // clamped.
    Snapshot edge = Save();
    for (size_t field = 0; field < 4; ++field)
        Patch<int32_t>(edge, CartridgeRegions + 4 * field, 1023);
    Patch<int32_t>(edge, CartridgeRegions + 16, -1024);
    Patch<int32_t>(edge, CartridgeRegions + 20, 2047);
    EXPECT_TRUE(V32::LoadState(Runner.Console, edge.data()));
    EXPECT_EQ(Save(), edge);
}

} // namespace
