// The ROM container byte by byte, the console's loaders accepting what the packer writes, and
// the packer refusing what they would refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "core/callbacks.h"
#include "core/console.h"
#include "tests/tools/error_message.h"
#include "v32asm/rom.h"
#include "v32asm/testing.h"

namespace {

using v32asm::RomContents;

// Packs fixed RomContents and checks the result three ways: the cartridge bytes against a
// hand-worked layout, the console's cartridge and BIOS loaders reading back each field, and an
// assembled BIOS running to a halt with known register and RAM values. The ConsoleLoading fixture
// swaps in a texture callback that records pixels and restores the default callbacks after each
// test. A table of contents, each breaking one packing rule, checks the exact RomError text.
// wordAt reads a little-endian 32-bit word; the top byte is widened to uint32_t first because a
// byte promoted to int and shifted by 24 can exceed int.
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// Builds a string from raw bytes, so embedded zeros and bytes above 0x7F compare exactly.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    return std::string(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
}

// Two textures (2x1 and 1x1) and two sounds (two samples and one) give each section more than one
// entry, and version 3 and revision 4 differ from the format's own version fields.
RomContents sampleContents() {
    return {.program = {0x11223344, 2, 3},
            .textures = {{2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}}}, {1, 1, {{9, 10, 11, 12}}}},
            .sounds = {{{{-2, 3}, {4, -5}}}, {{{6, 7}}}},
            .title = "Game",
            .version = 3,
            .revision = 4};
}

TEST(RomPacker, CartridgeHeaderAndSections) {
    const std::vector<uint8_t> rom = v32asm::packCartridge(sampleContents());
    // 80 bytes of magic, format version, format revision and title, 48 of header words, a 24-byte
    // program section (8 magic, 4 count, 3 words of 4), textures of 24 and 20 bytes (8 magic, 4
    // width, 4 height, 4 per pixel) and sounds of 20 and 16 bytes (8 magic, 4 count, 4 per
    // sample): 128 + 24 + 44 + 36 = 232.
    ASSERT_EQ(rom.size(), 232u);
    EXPECT_EQ(textAt(rom, 0, 8), "V32-CART");
    EXPECT_EQ(wordAt(rom, 8), 1u);  // V32 version
    EXPECT_EQ(wordAt(rom, 12), 0u); // V32 revision
    EXPECT_EQ(textAt(rom, 16, 64), "Game" + std::string(60, '\0'));
    // After version 3, revision 4 and the two entry counts come offset and size of each section:
    // program at 128 for 24 bytes, textures at 152 for 44, sounds at 196 for 36; the header ends
    // at 80 + 12 * 4 = 128, where the program begins.
    const uint32_t expectedHeader[] = {3, 4, 2, 2, 128, 24, 152, 44, 196, 36, 0, 0};
    for (size_t field = 0; field < std::size(expectedHeader); ++field)
        EXPECT_EQ(wordAt(rom, 80 + 4 * field), expectedHeader[field]) << "header offset " << 80 + 4 * field;

    EXPECT_EQ(textAt(rom, 128, 8), "V32-VBIN");
    EXPECT_EQ(wordAt(rom, 136), 3u);
    // The first program word 0x11223344 is stored low byte first.
    EXPECT_EQ(textAt(rom, 140, 4), "\x44\x33\x22\x11");

    EXPECT_EQ(textAt(rom, 152, 8), "V32-VTEX");
    EXPECT_EQ(wordAt(rom, 160), 2u);
    EXPECT_EQ(wordAt(rom, 164), 1u);
    EXPECT_EQ(textAt(rom, 168, 8), "\1\2\3\4\5\6\7\x08"); // bytes R, G, B, A
    // The second texture starts at 152 + 24 = 176.
    EXPECT_EQ(textAt(rom, 176, 8), "V32-VTEX");

    EXPECT_EQ(textAt(rom, 196, 8), "V32-VSND");
    EXPECT_EQ(wordAt(rom, 204), 2u);
    // Samples are signed 16-bit little-endian values, so -2 is stored as FE FF and -5 as FB FF.
    EXPECT_EQ(textAt(rom, 208, 8), std::string("\xFE\xFF\x03\x00\x04\x00\xFB\xFF", 8)); // left, right
    EXPECT_EQ(textAt(rom, 216, 8), "V32-VSND");
    // The second sound starts at 196 + 20 = 216 and holds one sample.
    EXPECT_EQ(wordAt(rom, 224), 1u);
}

class ConsoleLoading : public ::testing::Test {
  protected:
    // Static so the captureless callback can reach it; SetUp clears it so each test starts with an
    // empty record.
    static inline std::vector<std::vector<V32::GPUColor>> loadedTextures;

    void SetUp() override {
        loadedTextures.clear();
        V32::Callbacks::LoadTexture = [](int, const V32::GPUColor* pixels) {
            // Records two pixels of each texture, the size of the first sample texture, which is
            // the one the tests compare.
            loadedTextures.emplace_back(pixels, pixels + 2);
        };
    }
    // Puts back the default callbacks so later tests do not write into this fixture's record.
    void TearDown() override { V32::Callbacks::InstallDefaults(); }

    V32::V32Console console;
};

TEST_F(ConsoleLoading, ConsoleLoadsAPackedCartridge) {
    auto stream = v32asm::romStream(v32asm::packCartridge(sampleContents()));
    console.LoadCartridgeData(stream);

    EXPECT_EQ(console.GetCartridgeTitle(), "Game");
    EXPECT_EQ(console.CartridgeController.ROMVersion, 3);
    EXPECT_EQ(console.CartridgeController.ROMRevision, 4);
    // Size counts program words, the three packed above.
    ASSERT_EQ(console.CartridgeController.Size(), 3);
    EXPECT_EQ(console.CartridgeController.Words()[0].AsBinary, 0x11223344u);
    ASSERT_EQ(loadedTextures.size(), 2u);
    EXPECT_EQ(loadedTextures[0], (std::vector<V32::GPUColor>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    EXPECT_EQ(console.CartridgeController.NumberOfSounds, 2);
    EXPECT_EQ(console.SPU.Sound(0).Samples, (std::vector<V32::SPUSample>{{-2, 3}, {4, -5}}));
    EXPECT_EQ(console.SPU.Sound(1).Samples, (std::vector<V32::SPUSample>{{6, 7}}));
}

TEST_F(ConsoleLoading, ConsoleLoadsACartridgeWithoutMedia) {
    auto stream = v32asm::romStream(v32asm::cartridgeFromSource("HLT"));
    console.LoadCartridgeData(stream);
    EXPECT_TRUE(console.HasCartridge());
    EXPECT_EQ(console.CartridgeController.NumberOfTextures, 0);
    EXPECT_EQ(console.CartridgeController.NumberOfSounds, 0);
    EXPECT_TRUE(loadedTextures.empty());
}

TEST_F(ConsoleLoading, ConsoleLoadsAPackedBios) {
    RomContents contents = sampleContents();
    // A BIOS must hold exactly one texture and one sound, as the refusal cases check, so the extra
    // entries are dropped.
    contents.textures.resize(1);
    contents.sounds.resize(1);
    const std::vector<uint8_t> rom = v32asm::packBios(contents);
    EXPECT_EQ(textAt(rom, 0, 8), "V32-BIOS");

    auto stream = v32asm::romStream(rom);
    console.LoadBiosData(stream);
    EXPECT_EQ(console.BiosTitle, "Game");
    EXPECT_EQ(console.BiosVersion, 3);
    EXPECT_EQ(console.BiosRevision, 4);
    ASSERT_EQ(console.BiosProgramROM.Size(), 3);
    EXPECT_EQ(loadedTextures.size(), 1u);
    // The BIOS sound is read at index -1; its two samples are those of the first sample sound.
    EXPECT_EQ(console.SPU.Sound(-1).Samples.size(), 2u);
}

TEST_F(ConsoleLoading, AssembledBiosRunsOnTheConsole) {
    // Expected results traced: R1 = 21 is doubled by the subroutine to 42; R8 = 1.5 times 2.0
    // gives 3.0; MOVS copies CR = 3 words from table to 0x300, giving 10, 20, 30; JMP R10 skips
    // the HLT just before done.
    auto stream = v32asm::romStream(v32asm::biosFromSource(R"(
            HLT                         ; hardware error entry
            .integer 0, 0, 0            ; up to the reset entry
            MOV R0, 99                  ; a hardware error would overwrite it
            MOV R2, table
            MOV R3, [R2+1]              ; 20
            MOV R4, [table]             ; 10
            LEA R5, [R2+2]
            MOV R6, [R5]                ; 30
            MOV [0x100], R3
            MOV R7, 0x200
            MOV [R7], R4
            MOV [R7-1], R6
            MOV R1, 21
            CALL double
            MOV R8, 1.5
            FMUL R8, 2.0
            OUT RNG_CurrentValue, 12345 ; seeds the generator, whose next read gives the seed
            IN R9, RNG_CurrentValue
            MOV CR, 3
            MOV SR, table
            MOV DR, 0x300
            MOVS
            MOV R10, done
            JMP R10
            HLT
        done:
            HLT
        double:
            IADD R1, R1
            RET
        table:
            .integer 10, 20, 30
    )"));
    console.LoadBiosData(stream);
    console.SetPower(true);
    // One frame is run; the program must reach a halt within it, checked next.
    console.RunNextFrame(false);

    ASSERT_TRUE(console.IsCPUHalted());
    const auto reg = [&](int n) { return console.CPU.Registers[n].AsInteger(); };
    const auto ram = [&](int address) { return console.RAM.Words()[address].AsInteger(); };
    EXPECT_EQ(reg(0), 99) << "no hardware error";
    EXPECT_EQ(reg(1), 42);
    EXPECT_EQ(reg(3), 20);
    EXPECT_EQ(reg(4), 10);
    EXPECT_EQ(reg(6), 30);
    EXPECT_EQ(console.CPU.Registers[8].AsFloat(), 3.0f);
    EXPECT_EQ(reg(9), 12345);
    EXPECT_EQ(ram(0x100), 20);
    EXPECT_EQ(ram(0x200), 10);
    // [R7-1] with R7 = 0x200 wrote one word below, at 0x1FF.
    EXPECT_EQ(ram(0x1FF), 30);
    EXPECT_EQ(ram(0x300), 10);
    EXPECT_EQ(ram(0x301), 20);
    EXPECT_EQ(ram(0x302), 30);
}

TEST(RomPacker, RefusesWhatTheConsoleWouldRefuse) {
    // A valid 1x1 texture and a one-sample sound, so each case breaks only the rule it names.
    const v32asm::Texture pixel{1, 1, {{}}};
    const v32asm::Sound blip{{{}}};
    // Each case steps one past a limit: 64 title bytes where 63 fit, 1048577 words or samples
    // where 1048576 fit, 257 textures where 256 fit, a width of 1025 where 1024 fits.
    const struct {
        const char* name;
        RomContents contents;
        bool bios;
        const char* message;
    } cases[] = {
        {"long title",
         {.program = {0}, .title = std::string(64, 'x')},
         false,
         "the title is longer than 63 bytes"},
        {"empty program", {}, false, "the program is empty"},
        {"BIOS program too long",
         {.program = std::vector<uint32_t>(1'048'577), .textures = {pixel}, .sounds = {blip}},
         true,
         "a BIOS program holds at most 1048576 words, not 1048577"},
        {"too many textures",
         {.program = {0}, .textures = std::vector(257, pixel)},
         false,
         "a cartridge holds at most 256 textures, not 257"},
        {"BIOS without a texture",
         {.program = {0}, .sounds = {blip}},
         true,
         "a BIOS holds exactly 1 texture, not 0"},
        {"BIOS with two sounds",
         {.program = {0}, .textures = {pixel}, .sounds = {blip, blip}},
         true,
         "a BIOS holds exactly 1 sound, not 2"},
        {"texture too wide",
         {.program = {0}, .textures = {{1025, 1, std::vector<V32::GPUColor>(1025)}}},
         false,
         "texture 0 is 1025x1 pixels; textures are 1x1 up to 1024x1024"},
        {"empty texture",
         {.program = {0}, .textures = {{0, 1, {}}}},
         false,
         "texture 0 is 0x1 pixels; textures are 1x1 up to 1024x1024"},
        {"pixels missing",
         {.program = {0}, .textures = {pixel, {2, 2, {{}, {}, {}}}}},
         false,
         "texture 1 has 3 pixels, but 2x2 needs 4"},
        {"empty sound", {.program = {0}, .sounds = {blip, {}}}, false, "sound 1 is empty"},
        {"BIOS sound too long",
         {.program = {0}, .textures = {pixel}, .sounds = {{std::vector<V32::SPUSample>(1'048'577)}}},
         true,
         "sound 0 has 1048577 samples; a BIOS sound holds at most 1048576"},
    };
    for (const auto& refused : cases) {
        // packBios and packCartridge have the same signature, so the conditional picks which one
        // packs the same contents.
        const auto pack = refused.bios ? v32asm::packBios : v32asm::packCartridge;
        // messageOf gives the RomError text, or "(nothing raised)" when packing succeeds, so a
        // case the packer accepts fails with that text.
        EXPECT_EQ(messageOf<v32asm::RomError>([&] { pack(refused.contents); }), refused.message)
            << refused.name;
    }
}

} // namespace
