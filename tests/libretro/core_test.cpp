// The libretro core driven like a frontend drives it: loading, frames with picture, sound and
// input, options, memory maps, snapshots, the memory card and every failure path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "libretro/memory_card_path.h"
#include "tests/libretro/test_frontend.h"
#include "tests/support/temporary_folder.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"
#include <cstring>

namespace {

using testing_support::ReadFile;
using testing_support::TestFrontend;
using testing_support::WriteFile;

// Clears to red, draws a 16 x 16 green square at (100, 50), copies button A's counter to RAM
// 0x100 and a frame count to card word 0, and plays its sound once.
constexpr const char* CartridgeProgram = R"(
    OUT GPU_ClearColor, 0xFF0000FF
    OUT GPU_SelectedTexture, 0
    OUT GPU_RegionMaxX, 15
    OUT GPU_RegionMaxY, 15
    OUT GPU_DrawingPointX, 100
    OUT GPU_DrawingPointY, 50
    OUT SPU_SelectedSound, 0
    OUT SPU_ChannelAssignedSound, 0
    OUT SPU_ChannelVolume, 1.0
    OUT SPU_Command, SPU_PlaySelectedChannel
frame:
    OUT GPU_Command, GPU_ClearScreen
    OUT GPU_Command, GPU_DrawRegion
    IN R0, INPUT_ButtonA
    MOV [0x100], R0
    IADD R1, 1
    MOV [0x30000000], R1
    WAIT
    JMP frame
)";

// One 16 x 16 all-green texture for the square and one 3000-sample sound, whose two sample values
// the audio test expects back as 1000 and -1000.
std::vector<uint8_t> TestCartridge() {
    v32asm::RomContents contents{.program = v32asm::assemble(CartridgeProgram), .title = "Core test"};
    contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{0, 255, 0, 255})});
    contents.sounds.push_back({std::vector<V32::SPUSample>(3000, V32::SPUSample{1000, -1000})});
    return v32asm::packCartridge(contents);
}

// A BIOS that starts the cartridge at once, placed in the system directory.
std::vector<uint8_t> QuickBios() {
    // The program is assembled to sit at 0x10000000 and jumps straight to 0x20000000. A 1 x 1
    // texture and a one-sample sound fill the rest of the package.
    return v32asm::packBios(
        {.program = v32asm::assemble("JMP 0x20000000\nHLT\nHLT\nJMP 0x20000000", 0x10000000),
         .textures = {{1, 1, {V32::GPUColor{}}}},
         .sounds = {{{V32::SPUSample{}}}},
         .title = "Quick BIOS"});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

uint32_t Pixel(const testing_support::Picture& picture, int x, int y) {
    return picture.At(x, y).ToWord().AsBinary;
}
// Red is the program's GPU_ClearColor and Green is GPUColor{0, 255, 0, 255} as a word, so red is
// in the low byte and alpha in the high byte.
constexpr uint32_t Red = 0xFF0000FF, Green = 0xFF00FF00;

// Folder is declared first, so CartridgePath can be built from it in its initializer.
class Core : public ::testing::Test {
  protected:
    testing_support::TemporaryFolder Folder;
    TestFrontend Frontend;
    std::string CartridgePath = Folder.File("Core Test.v32");

    // The system and saves folders must exist before Start. The quick BIOS goes under the name the
    // core looks for in the system folder, which the built-in BIOS test removes.
    void SetUp() override {
        std::filesystem::create_directories(Folder.Path() / "system");
        std::filesystem::create_directories(Folder.Path() / "saves");
        Frontend.SystemDirectory = Folder.File("system");
        Frontend.SaveDirectory = Folder.File("saves");
        WriteBytes(Folder.File("system/V32Bios.v32"), QuickBios());
        WriteBytes(CartridgePath, TestCartridge());
    }
};

TEST_F(Core, PlaysACartridgeWithPictureSoundAndInput) {
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("Core loaded with game: " + CartridgePath));
    EXPECT_TRUE(Frontend.SupportsAchievements);

    Frontend.Buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_A;
    Frontend.RunFrames(3);
    const auto pixels = Frontend.Pixels();
    EXPECT_EQ(Pixel(pixels, 10, 10), Red);
    EXPECT_EQ(Pixel(pixels, 100, 50), Green);
    // The square spans x 100 to 115 (16 pixels), so x 115 is its last green column and x 116 is
    // the red background.
    EXPECT_EQ(Pixel(pixels, 115, 65), Green);
    EXPECT_EQ(Pixel(pixels, 116, 65), Red);
    EXPECT_EQ(Frontend.VideoFrames, 3);
    EXPECT_EQ(Frontend.InputPolls, 3);

    // Button A has been held for the frames the program ran.
    const auto* ram = static_cast<const int32_t*>(retro_get_memory_data(RETRO_MEMORY_SYSTEM_RAM));
    // ram is read as int32, so ram[0x100] is the word that the program's MOV [0x100] fills from
    // INPUT_ButtonA.
    EXPECT_GT(ram[0x100], 0);
    EXPECT_EQ(retro_get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 16'777'216u);

    // One audio batch of 735 comes with each of the three video frames.
    ASSERT_EQ(Frontend.AudioBatches, (std::vector<size_t>{735, 735, 735}));
    // The sound started in the first frame is heard from the second frame's block on.
    EXPECT_EQ(Frontend.LastAudio[0], 1000);
    EXPECT_EQ(Frontend.LastAudio[1], -1000);
}

// The card takes the cartridge's base name with .memc in the saves folder. Its map entry starts at
// 0x1000000, where the 0x1000000-byte RAM entry ends, and is 0x100000 long.
TEST_F(Core, MemoryCardIsCreatedBesideTheSavesAndWrittenEveryFrame) {
    const std::string card = Folder.File("saves/Core Test.memc");
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(std::filesystem::exists(card));
    ASSERT_EQ(Frontend.MemoryMap.size(), 2u);
    EXPECT_EQ(Frontend.MemoryMap[0].flags, RETRO_MEMDESC_SYSTEM_RAM);
    EXPECT_EQ(Frontend.MemoryMap[0].len, 0x1000000u);
    EXPECT_EQ(Frontend.MemoryMap[1].start, 0x1000000u);
    EXPECT_EQ(Frontend.MemoryMap[1].len, 0x100000u);

    Frontend.RunFrames(4);
    Frontend.Stop();
    EXPECT_TRUE(Frontend.MemoryMap.empty());
    const std::string bytes = ReadFile(card);
    int32_t frames;
    // The program adds 1 to R1 every frame and stores it to card word 0, at byte 8 of the file, so
    // 4 frames leave 4 there after Stop.
    std::memcpy(&frames, bytes.data() + 8, 4);
    EXPECT_EQ(frames, 4);
}

TEST_F(Core, LoadsAZippedCartridgeAndSharesItsCard) {
    const std::string zip = Folder.File("Core Test.zip");
    // The zip command runs inside the folder so the archive holds only the file name, and it must
    // be installed or the ASSERT fails. The card is named after the zip's base name, the same card
    // the .v32 gets.
    const std::string command =
        "cd '" + Folder.Path().string() + "' && zip -q 'Core Test.zip' 'Core Test.v32'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(Frontend.Start(zip.c_str()));
    EXPECT_TRUE(Frontend.Logged("Loading zipped cartridge: " + zip));
    EXPECT_TRUE(Frontend.Logged("Finished loading zipped cartridge"));
    EXPECT_TRUE(std::filesystem::exists(Folder.File("saves/Core Test.memc")));
    Frontend.RunFrames(2);
    EXPECT_EQ(Pixel(Frontend.Pixels(), 100, 50), Green);
}

TEST_F(Core, ABrokenPackageLeavesOnlyTheBios) {
    const std::string zip = Folder.File("broken.zip");
    WriteFile(zip, "this is not a zip file at all");
    // Start still succeeds: the core falls back to the BIOS, maps no memory and makes no card for
    // the broken package.
    ASSERT_TRUE(Frontend.Start(zip.c_str()));
    EXPECT_TRUE(Frontend.Logged("ERROR: Cannot read zipped cartridge: not a zip file"));
    EXPECT_TRUE(Frontend.MemoryMap.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder.File("saves/broken.memc")));
    Frontend.RunFrames(1); // the BIOS alone runs
    EXPECT_EQ(Frontend.VideoFrames, 1);
}

TEST_F(Core, MissingCartridgeIsLogged) {
    const std::string missing = Folder.File("missing.v32");
    ASSERT_TRUE(Frontend.Start(missing.c_str()));
    EXPECT_TRUE(Frontend.Logged("ERROR: Cannot open cartridge file"));
    EXPECT_TRUE(Frontend.MemoryMap.empty());
}

// Either refusal makes Start return false with its own log line. Stop between the two attempts
// unloads the core before it starts again.
TEST_F(Core, RefusedPixelFormatOrContextFailsTheLoad) {
    Frontend.AcceptPixelFormat = false;
    EXPECT_FALSE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("ERROR: XRGB8888 is not supported."));
    Frontend.Stop();

    Frontend.AcceptPixelFormat = true;
    Frontend.AcceptHardwareRender = false;
    EXPECT_FALSE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("ERROR: HW Context could not be initialized"));
}

// With no game, only the RAM entry is mapped, nothing is written to saves and achievements are not
// offered.
TEST_F(Core, NoGameRunsTheBiosAlone) {
    ASSERT_TRUE(Frontend.Start(nullptr));
    EXPECT_TRUE(Frontend.Logged("Core loaded with no game"));
    EXPECT_FALSE(Frontend.SupportsAchievements);
    EXPECT_EQ(Frontend.MemoryMap.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "saves"));
}

TEST_F(Core, FrameSkipRunsFramesWithoutDrawingButWithSound) {
    Frontend.FrameSkipOption = "Enabled";
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("Automatic frame skip enabled"));
    ASSERT_NE(Frontend.AudioBufferStatus, nullptr);
    Frontend.RunFrames(1);
    // The core's callback gets active, occupancy 5 and underrun likely. The next two frames then
    // skip drawing and input polling but still give audio, so there is 1 video frame, 1 poll and 3
    // batches.
    Frontend.AudioBufferStatus(true, 5, true);
    Frontend.RunFrames(2);
    EXPECT_EQ(Frontend.VideoFrames, 1);
    EXPECT_EQ(Frontend.InputPolls, 1);
    EXPECT_EQ(Frontend.AudioBatches.size(), 3u);
    // Occupancy 50 with no underrun likely lets the next frame draw again.
    Frontend.AudioBufferStatus(true, 50, false);
    Frontend.RunFrames(1);
    EXPECT_EQ(Frontend.VideoFrames, 2);
}

TEST_F(Core, FrameSkipWithoutStatusSupportNeverSkips) {
    Frontend.FrameSkipOption = "Enabled";
    Frontend.AcceptsAudioBufferStatus = false;
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("Automatic frame skip has been disabled because frontend does not support "
                                "audio buffer status monitoring."));
    Frontend.RunFrames(3);
    EXPECT_EQ(Frontend.VideoFrames, 3);
}

TEST_F(Core, SnapshotsRoundTripAndRefuseShortBuffers) {
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_EQ(retro_serialize_size(), 16'893'160u + 98'304u);
    Frontend.RunFrames(3);
    // The snapshot is taken after 3 frames with A up. Five frames with A held change word 0x100,
    // and unserializing must bring back the saved value.
    std::vector<uint8_t> saved(retro_serialize_size());
    ASSERT_TRUE(retro_serialize(saved.data(), saved.size()));
    const auto* ram = static_cast<const int32_t*>(retro_get_memory_data(RETRO_MEMORY_SYSTEM_RAM));
    const int32_t frameRegister = ram[0x100];

    Frontend.Buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_A;
    Frontend.RunFrames(5);
    ASSERT_TRUE(retro_unserialize(saved.data(), saved.size()));
    EXPECT_EQ(ram[0x100], frameRegister);

    // A buffer one byte short of retro_serialize_size() is refused both ways, each with its own
    // logged error.
    EXPECT_FALSE(retro_serialize(saved.data(), saved.size() - 1));
    EXPECT_TRUE(Frontend.Logged("ERROR: Buffer to serialize has not enough capacity"));
    EXPECT_FALSE(retro_unserialize(saved.data(), saved.size() - 1));
    EXPECT_TRUE(Frontend.Logged("ERROR: Buffer to unserialize has not enough capacity"));
}

TEST(MemoryCardPath, FollowsTheCartridgeBaseName) {
    struct Case {
        const char* Cartridge;
        const char* Card;
    };
    const Case cases[] = {{"/games/Space Race.v32", "S/Space Race.memc"},
                          {"C:\\roms\\pack.zip", "S/pack.memc"},
                          {"a.b.v32", "S/a.b.memc"},
                          {"noext", "S/noext.memc"},
                          {"/a.b/game", "S/game.memc"}};
    for (const Case& c : cases)
        EXPECT_EQ(veltrano::core::GetMemoryCardPath("S", c.Cartridge), c.Card);
}

} // namespace

namespace {

TEST_F(Core, BuiltInBiosStartsTheCartridgeWithinASecond) {
    // Without V32Bios.v32 in the system folder, the core loads its embedded BIOS, which has the
    // cartridge drawing within 60 frames.
    std::filesystem::remove(Folder.File("system/V32Bios.v32"));
    ASSERT_TRUE(Frontend.Start(CartridgePath.c_str()));
    EXPECT_TRUE(Frontend.Logged("Loading embedded bios"));
    EXPECT_TRUE(Frontend.Logged("BIOS title: \"V32 standard BIOS\""));
    Frontend.RunFrames(60);
    EXPECT_EQ(Pixel(Frontend.Pixels(), 100, 50), Green);
    EXPECT_EQ(Pixel(Frontend.Pixels(), 10, 10), Red);
}

} // namespace
