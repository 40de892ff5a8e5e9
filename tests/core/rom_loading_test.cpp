// ROM loading from small handmade files: every check, its message and its order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/callbacks.h"
#include "core/console.h"
#include "core/file_helpers.h"
#include "tests/support/callback_recorder.h"
#include "tests/support/load_failure.h"

namespace {

using Bytes = std::string;

// Overwrites 4 bytes in host byte order; the offset plus 4 must fall within the string, since
// memcpy does not grow it.
void Put32(Bytes& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}
// Appends the value's 4 bytes in host byte order, growing the string.
void Append32(Bytes& bytes, uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}

// Every pixel of the built texture gets the same Fill value, so tests can count or locate set
// pixels.
struct Texture {
    uint32_t Width, Height;
    uint32_t Fill;
};

// A well-formed ROM file whose fields tests then break one at a time.
struct RomFile {
    std::string Signature = "V32-CART";
    std::string Title = "Test cartridge";
    std::vector<uint32_t> Program = {0x04000000}; // WAIT
    std::vector<Texture> Textures;
    std::vector<uint32_t> SoundLengths;

    // Layout: a 128-byte header, then the program section ("V32-VBIN", word count, words), then
    // one "V32-VTEX" block per texture (width, height, pixels), then one "V32-VSND" block per
    // sound (length, samples). With the default one-word program, the program section takes 8 + 4
    // + 4 = 16 bytes, so the first texture or sound starts at offset 144, which the broken-file
    // cases below rely on.
    Bytes Build() const {
        Bytes program = "V32-VBIN", video, audio;
        Append32(program, uint32_t(Program.size()));
        for (uint32_t word : Program)
            Append32(program, word);
        for (const Texture& t : Textures) {
            video += "V32-VTEX";
            Append32(video, t.Width);
            Append32(video, t.Height);
            for (uint32_t i = 0; i < t.Width * t.Height; ++i)
                Append32(video, t.Fill);
        }
        for (uint32_t length : SoundLengths) {
            audio += "V32-VSND";
            Append32(audio, length);
            for (uint32_t i = 0; i < length; ++i)
                Append32(audio, 0x00020001);
        }
        // The header starts zeroed, so the revision at offset 12, the title padding and bytes 120
        // to 127 are all zero unless a test changes them.
        Bytes bytes(128, '\0');
        // The signature is copied as exactly 8 bytes with no terminator.
        std::memcpy(bytes.data(), Signature.data(), 8);
        // Offset 8 holds the V32 version and offset 12 its revision, which is left at 0.
        Put32(bytes, 8, 1);
        // Titles longer than 64 bytes are cut off, and a 64-byte title fills the field with no
        // terminating zero.
        std::memcpy(bytes.data() + 16, Title.data(), std::min<size_t>(Title.size(), 64));
        // ROM version 3 and ROM revision 4 go at offsets 80 and 84; the counts at 88 and 92 are
        // followed by the offset and byte size of each of the three sections.
        Put32(bytes, 80, 3);
        Put32(bytes, 84, 4);
        Put32(bytes, 88, uint32_t(Textures.size()));
        Put32(bytes, 92, uint32_t(SoundLengths.size()));
        Put32(bytes, 96, 128);
        Put32(bytes, 100, uint32_t(program.size()));
        // The video section starts right after the program section, and the audio section right
        // after the video section, which is the placement the loader's checks require.
        Put32(bytes, 104, uint32_t(128 + program.size()));
        Put32(bytes, 108, uint32_t(video.size()));
        Put32(bytes, 112, uint32_t(128 + program.size() + video.size()));
        Put32(bytes, 116, uint32_t(audio.size()));
        return bytes + program + video + audio;
    }
};

// A BIOS must have exactly one texture and one sound. Its 2 × 2 texture block takes 8 + 4 + 4 + 16
// = 32 bytes, so the sound block starts at 144 + 32 = 176.
RomFile Bios() {
    RomFile bios;
    bios.Signature = "V32-BIOS";
    bios.Title = "Test BIOS";
    bios.Textures = {{2, 2, 0xFF0000FF}};
    bios.SoundLengths = {4};
    return bios;
}

using testing_support::FailureOf;

class RomLoading : public ::testing::Test {
  protected:
    testing_support::CallbackRecorder Recorder;
    V32::V32Console Console;

    // The stream lives only for this call. An empty return means the load succeeded; otherwise it
    // is the failure message.
    std::string LoadCartridge(const Bytes& bytes) {
        std::istringstream input(bytes);
        return FailureOf([&] { Console.LoadCartridgeData(input); });
    }

    std::string LoadBios(const Bytes& bytes) {
        std::istringstream input(bytes);
        return FailureOf([&] { Console.LoadBiosData(input); });
    }
};

TEST_F(RomLoading, CartridgeLoadsProgramTexturesAndSounds) {
    RomFile rom;
    rom.Program = {1, 2, 3};
    rom.Textures = {{1, 1, 0x11223344}, {3, 2, 0xFFFFFFFF}};
    // The logged durations match samples divided by 44,100: 105,728 / 44,100 ≈ 2.397460 and 1 /
    // 44,100 ≈ 0.000023.
    rom.SoundLengths = {105728, 1};
    ASSERT_EQ(LoadCartridge(rom.Build()), "");

    EXPECT_TRUE(Console.HasCartridge());
    EXPECT_EQ(Console.GetCartridgeTitle(), "Test cartridge");
    EXPECT_EQ(Console.CartridgeController.ROMVersion, 3);
    EXPECT_EQ(Console.CartridgeController.ROMRevision, 4);
    EXPECT_EQ(Console.CartridgeController.NumberOfTextures, 2);
    EXPECT_EQ(Console.CartridgeController.NumberOfSounds, 2);
    // Size counts only program words; the signature and the word count are not included.
    EXPECT_EQ(Console.CartridgeController.Size(), 3);
    EXPECT_EQ(Console.CartridgeController.Words()[2].AsBinary, 3u);
    EXPECT_EQ(Console.SPU.LoadedCartridgeSounds, 2);
    EXPECT_EQ(Console.SPU.Sound(0).Length, 105728);

    // A 1 x 1 texture arrives as the whole 1024 x 1024 buffer with only pixel (0, 0) set.
    ASSERT_EQ(Recorder.Textures.size(), 2u);
    const auto& first = Recorder.Textures[0];
    EXPECT_EQ(first.Id, 0);
    EXPECT_EQ(first.Pixels[0].ToWord().AsBinary, 0x11223344u);
    EXPECT_EQ(std::count_if(first.Pixels.begin(), first.Pixels.end(),
                            [](V32::GPUColor c) { return c.ToWord().AsBinary != 0; }),
              1);
    // Rows of a wider texture land 1024 pixels apart.
    const auto& second = Recorder.Textures[1];
    // Pixel (2, 1) of the 3 × 2 texture is at 1 × 1024 + 2, while index 3 lies beyond its first
    // row and stays zero.
    EXPECT_EQ(second.Pixels[1024 + 2].ToWord().AsBinary, 0xFFFFFFFFu);
    EXPECT_EQ(second.Pixels[3].ToWord().AsBinary, 0u);

    // The title and both counts are logged from the header before any section is loaded.
    const std::vector<std::string> expectedLog = {
        "Cartridge title: \"Test cartridge\"",
        "Video ROM contains 2 textures",
        "Audio ROM contains 2 sounds",
        "Loading cartridge program ROM",
        "-> Program ROM is 3 words",
        "Loading cartridge video ROM",
        "-> Texture 0: 1 x 1 pixels",
        "-> Texture 1: 3 x 2 pixels",
        "Loading cartridge audio ROM",
        "-> Sound 0: 105728 samples (2.397460 seconds)",
        "-> Sound 1: 1 samples (0.000023 seconds)",
    };
    EXPECT_EQ(Recorder.Log, expectedLog);
}

TEST_F(RomLoading, CartridgeWithoutTexturesOrSounds) {
    ASSERT_EQ(LoadCartridge(RomFile{}.Build()), "");
    EXPECT_TRUE(Recorder.Textures.empty());
    EXPECT_EQ(Console.CartridgeController.NumberOfTextures, 0);
    EXPECT_EQ(Console.CartridgeController.NumberOfSounds, 0);
}

TEST_F(RomLoading, TitleKeepsOnlyItsFirst63Bytes) {
    RomFile rom;
    rom.Title = std::string(64, 'T');
    ASSERT_EQ(LoadCartridge(rom.Build()), "");
    // The 64-byte title loses its last byte.
    EXPECT_EQ(Console.GetCartridgeTitle(), std::string(63, 'T'));
    EXPECT_EQ(Recorder.Log.front(), "Cartridge title: \"" + std::string(63, 'T') + "\"");
}

// Bios picks both the starting file and the loader. ChangeContents edits the file before Build, so
// offsets and sizes stay consistent. ChangeBytes then breaks the built bytes directly. Either one
// may be null.
struct BrokenFile {
    const char* Name;
    bool Bios;
    std::function<void(RomFile&)> ChangeContents;
    std::function<void(Bytes&)> ChangeBytes;
    const char* Message;
};

// Some cases combine two faults so that the expected message pins down which check runs first. For
// example, size 127 is both not a multiple of 4 and smaller than the 128-byte header, and the
// multiple-of-4 check must win.
const BrokenFile BrokenFiles[] = {
    {"size not a multiple of 4 comes first", false, nullptr, [](Bytes& b) { b.resize(127); },
     "Incorrect V32 file format (file size must be a multiple of 4)"},
    {"too small", false, nullptr, [](Bytes& b) { b.resize(124); },
     "Incorrect V32 file format (file is too small)"},
    {"BIOS offered as cartridge", false, [](RomFile& r) { r.Signature = "V32-BIOS"; }, nullptr,
     "Input V32 ROM cannot be loaded as a cartridge (is it a BIOS instead)"},
    {"cartridge offered as BIOS, before the version check", true,
     [](RomFile& r) { r.Signature = "V32-CART"; }, [](Bytes& b) { Put32(b, 8, 7); },
     "Input V32 ROM cannot be loaded as a BIOS (is it a cartridge instead)"},
    {"unknown signature", false, [](RomFile& r) { r.Signature = "V32-XXXX"; }, nullptr,
     "Incorrect V32 file format (file does not have a valid signature)"},
    {"newer V32 version", false, nullptr, [](Bytes& b) { Put32(b, 8, 2); },
     "This cartridge was made for a more recent version of V32. Please use an updated emulator"},
    {"non-zero revision", false, nullptr, [](Bytes& b) { Put32(b, 12, 1); },
     "This cartridge was made for a more recent version of V32. Please use an updated emulator"},
    {"BIOS revision", true, nullptr, [](Bytes& b) { Put32(b, 12, 1); },
     "This BIOS was made for a more recent version of V32. Please use an updated emulator"},
    {"too many textures", false, nullptr, [](Bytes& b) { Put32(b, 88, 257); },
     "Video ROM contains too many textures (V32 GPU only allows up to 256)"},
    {"too many sounds", false, nullptr, [](Bytes& b) { Put32(b, 92, 1025); },
     "Audio ROM contains too many sounds (V32 SPU only allows up to 1024)"},
    {"BIOS with two textures", true, nullptr, [](Bytes& b) { Put32(b, 88, 2); },
     "A BIOS video rom should have exactly 1 texture"},
    {"BIOS with no sound", true, nullptr, [](Bytes& b) { Put32(b, 92, 0); },
     "A BIOS audio rom should have exactly 1 sound"},
    {"program not after header", false, nullptr, [](Bytes& b) { Put32(b, 96, 132); },
     "Incorrect V32 file format (program ROM is not located after file header)"},
    {"video not after program", false, nullptr, [](Bytes& b) { Put32(b, 100, 4); },
     "Incorrect V32 file format (video ROM is not located after program ROM)"},
    {"audio not after video", false, nullptr, [](Bytes& b) { Put32(b, 108, 4); },
     "Incorrect V32 file format (audio ROM is not located after video ROM)"},
    {"file size mismatch", false, nullptr, [](Bytes& b) { b += "pad!"; },
     "Incorrect V32 file format (file size does not match indicated ROM contents)"},
    {"section sum wrapping around 32 bits", false, nullptr,
     [](Bytes& b) {
         Put32(b, 100, 0xFFFFFFFCu); // 128 + size wraps to 124
         // The video offset 124 equals 128 + 0xFFFFFFFC taken modulo 2^32, so a placement check
         // done in 32-bit arithmetic would accept it; the expected message requires the loader to
         // reject it.
         Put32(b, 104, 124);
     },
     "Incorrect V32 file format (video ROM is not located after program ROM)"},
    {"program signature", false, nullptr, [](Bytes& b) { b[128] = 'X'; },
     "Cartridge binary does not have a valid signature"},
    {"empty program", false, [](RomFile& r) { r.Program.clear(); }, nullptr,
     "Cartridge program ROM does not have a correct size (from 1 word up to 128M words)"},
    {"BIOS program signature", true, nullptr, [](Bytes& b) { b[128] = 'X'; },
     "BIOS binary does not have a valid signature"},
    {"BIOS program too large", true, nullptr, [](Bytes& b) { Put32(b, 136, 1048577); },
     "BIOS binary does not have a correct size (from 1 word up to 1M words)"},
    {"texture signature", false,
     [](RomFile& r) {
         // A single 1 × 1 texture places its signature at offset 144.
         r.Textures = {{1, 1, 0}};
     },
     [](Bytes& b) { b[144] = 'X'; }, "Cartridge texture does not have a valid signature"},
    {"texture too wide", false,
     [](RomFile& r) {
         // Width 1025 is one pixel over the 1024 maximum.
         r.Textures = {{1025, 1, 0}};
     },
     nullptr, "Cartridge texture does not have correct dimensions (1x1 up to 1024x1024 pixels)"},
    {"BIOS texture of height 0", true,
     [](RomFile& r) {
         // A zero height is rejected just as an oversized dimension is.
         r.Textures = {{1, 0, 0}};
     },
     nullptr, "BIOS texture does not have correct dimensions (from 1x1 up to 1024x1024 pixels)"},
    {"BIOS texture signature", true, nullptr, [](Bytes& b) { b[144] = 'X'; },
     "BIOS texture does not have a valid signature"},
    {"BIOS sound signature", true, nullptr, [](Bytes& b) { b[144 + 16 + 16] = 'X'; },
     "BIOS sound does not have a valid signature"},
    {"BIOS sound too long", true, nullptr, [](Bytes& b) { Put32(b, 144 + 16 + 16 + 8, 1048577); },
     "BIOS sound does not have a correct length (from 1 up to 1M samples)"},
    {"empty sound", false, [](RomFile& r) { r.SoundLengths = {0}; }, nullptr,
     "Cartridge sound does not have correct length (1 up to 256M samples)"},
    {"sound signature", false, [](RomFile& r) { r.SoundLengths = {1}; }, [](Bytes& b) { b[144] = 'X'; },
     "Cartridge sound does not have a valid signature"},
    // Header sizes that disagree with the section counts pass placement; the next signature fails.
    {"header sizes disagreeing with counts", false,
     [](RomFile& r) {
         // The program holds 2 words, but the count at 136 is cut to 1. The loader then looks for
         // the texture signature at 144, where the second program word sits, even though the
         // header's placement fields remain consistent.
         r.Program = {1, 2};
         r.Textures = {{1, 1, 0}};
     },
     [](Bytes& b) { Put32(b, 136, 1); }, "Cartridge texture does not have a valid signature"},
    // Counts larger than what the file holds fail before anything is allocated for them.
    {"program count past the end", false, nullptr, [](Bytes& b) { Put32(b, 136, 100000000); },
     "Incorrect V32 file format (section contents run past the end of the file)"},
    {"texture larger than the file", false,
     [](RomFile& r) {
         // The texture's width sits at 152 (144 + 8). A width of 1024 with height 1 needs 4096
         // pixel bytes that the file does not have.
         r.Textures = {{1, 1, 0}};
     },
     [](Bytes& b) { Put32(b, 152, 1024); },
     "Incorrect V32 file format (section contents run past the end of the file)"},
    {"sound longer than the file", false, [](RomFile& r) { r.SoundLengths = {1}; },
     [](Bytes& b) { Put32(b, 152, 268435456); },
     "Incorrect V32 file format (section contents run past the end of the file)"},
    {"missing sections in a bare header", false, nullptr,
     [](Bytes& b) {
         // With every section size zero and every offset 128, the placement checks pass, but the
         // program section's own signature lies past the end of the file.
         b.resize(128);
         for (size_t offset : {100u, 108u, 116u})
             Put32(b, offset, 0);
         for (size_t offset : {104u, 112u})
             Put32(b, offset, 128);
     },
     "Incorrect V32 file format (section contents run past the end of the file)"},
};

// Test listings show the case by name.
void PrintTo(const BrokenFile& testCase, std::ostream* out) {
    *out << testCase.Name;
}

// Combines the loading fixture, with its recorder and console, with one BrokenFile parameter per
// test.
class BrokenRomFile : public RomLoading, public ::testing::WithParamInterface<BrokenFile> {};

// Starts from a valid BIOS or cartridge, applies the content edit, builds the bytes, applies the
// byte edit, then loads the result with the matching loader.
TEST_P(BrokenRomFile, FailsWithItsMessage) {
    const BrokenFile& broken = GetParam();
    RomFile rom = broken.Bios ? Bios() : RomFile{};
    if (broken.ChangeContents) broken.ChangeContents(rom);
    Bytes bytes = rom.Build();
    if (broken.ChangeBytes) broken.ChangeBytes(bytes);
    EXPECT_EQ(broken.Bios ? LoadBios(bytes) : LoadCartridge(bytes), broken.Message);
}

// Test names accept only letters, digits and underscores, so every other character becomes '_':
// "too small" becomes "too_small". Case names must therefore remain distinct after this
// replacement.
INSTANTIATE_TEST_SUITE_P(Messages, BrokenRomFile, ::testing::ValuesIn(BrokenFiles), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST_F(RomLoading, TextureLogLineComesBeforeItsDimensionCheck) {
    RomFile rom;
    rom.Textures = {{1025, 1, 0}};
    // The message is ignored; only the log matters here.
    LoadCartridge(rom.Build());
    // The dimensions are logged before they are checked, so the rejected size is the last line
    // logged.
    EXPECT_EQ(Recorder.Log.back(), "-> Texture 0: 1025 x 1 pixels");
}

TEST_F(RomLoading, VersionZeroIsAccepted) {
    Bytes bytes = RomFile{}.Build();
    // Version 0 is older than the version 1 that Build writes, and it is not refused.
    Put32(bytes, 8, 0);
    EXPECT_EQ(LoadCartridge(bytes), "");
}

TEST_F(RomLoading, FailedCartridgeKeepsItsProgramButNoTitle) {
    RomFile rom;
    rom.Textures = {{1, 1, 0}};
    Bytes bytes = rom.Build();
    // Offset 144 holds the single texture's signature, so loading fails after the program section
    // has been read.
    bytes[144] = 'X';
    EXPECT_NE(LoadCartridge(bytes), "");
    EXPECT_TRUE(Console.HasCartridge());
    // The cartridge counts as present after the failure, but its title is cleared.
    EXPECT_EQ(Console.GetCartridgeTitle(), "");
}

TEST_F(RomLoading, TooManyTotalSamples) {
    // The second sound claims the whole allowance after a first one of one sample; the total
    // is checked before its samples would be read.
    RomFile rom;
    // The first sound block takes 8 + 4 + 4 = 16 bytes from offset 144, so the second block starts
    // at 160 and its length sits at 168.
    rom.SoundLengths = {1, 1};
    Bytes bytes = rom.Build();
    // 268,435,456 is 256M; added to the first sound's single sample, the total exceeds the limit,
    // and the expected message shows this check firing before the end-of-file check.
    Put32(bytes, 168, 268435456);
    EXPECT_EQ(LoadCartridge(bytes),
              "Cartridge sounds contain too many total samples (V32 SPU only allows up to 256M "
              "total samples)");
}

TEST_F(RomLoading, BiosFromFileAndUnload) {
    const auto path = std::filesystem::temp_directory_path() / "veltrano-test-bios.v32";
    {
        // The stream closes at the end of this scope, so the whole file is on disk before loading.
        std::ofstream file(path, std::ios::binary);
        file << Bios().Build();
    }
    Console.LoadBiosFile(path.string());
    std::filesystem::remove(path);

    EXPECT_TRUE(Console.HasBios());
    EXPECT_EQ(Console.BiosTitle, "Test BIOS");
    EXPECT_EQ(Console.BiosFileName, "veltrano-test-bios.v32");
    EXPECT_EQ(Console.BiosVersion, 3);
    EXPECT_EQ(Console.BiosRevision, 4);
    ASSERT_EQ(Recorder.Textures.size(), 1u);
    // The BIOS texture and sound use id -1, which keeps them apart from cartridge ids starting at
    // 0.
    EXPECT_EQ(Recorder.Textures[0].Id, -1);
    EXPECT_EQ(Console.SPU.Sound(-1).Length, 4);
    const std::vector<std::string> expectedLog = {
        "Loading bios file",    "File path: \"" + path.string() + "\"",
        "Loading bios data",    "BIOS title: \"Test BIOS\"",
        "BIOS texture is 2x2",  "BIOS sound is 4 samples",
        "Finished loading BIOS"};
    EXPECT_EQ(Recorder.Log, expectedLog);

    Console.UnloadBios();
    EXPECT_FALSE(Console.HasBios());
    EXPECT_EQ(Console.BiosTitle, "");
    EXPECT_EQ(Console.SPU.Sound(-1).Length, 0);
    // Unloading clears the title and the BIOS sound, and it ends with a request to the host to
    // drop the BIOS texture.
    EXPECT_EQ(Recorder.Calls.back(), "UnloadBiosTexture");
}

TEST_F(RomLoading, CartridgeFromFileReplacesThePreviousOne) {
    const auto path = std::filesystem::temp_directory_path() / "veltrano-test-cart.v32";
    RomFile rom;
    rom.Textures = {{1, 1, 0}};
    rom.SoundLengths = {3};
    {
        std::ofstream file(path, std::ios::binary);
        file << rom.Build();
    }
    Console.LoadCartridge(path.string());
    EXPECT_EQ(Console.GetCartridgeFileName(), "veltrano-test-cart.v32");
    // Clearing the recorder makes the indexes below refer only to the second load.
    Recorder.Calls.clear();
    Recorder.Log.clear();

    Console.LoadCartridge(path.string());
    std::filesystem::remove(path);
    // Loading over an existing cartridge unloads it first, so the host's textures are released
    // before any new ones arrive.
    EXPECT_EQ(Recorder.Log[2], "Unloading cartridge");
    EXPECT_EQ(Recorder.Calls[0], "UnloadCartridgeTextures");
    EXPECT_EQ(Recorder.Log.back(), "Finished loading cartridge");

    Console.UnloadCartridge();
    EXPECT_FALSE(Console.HasCartridge());
    EXPECT_EQ(Console.GetCartridgeFileName(), "");
    EXPECT_EQ(Console.SPU.Sound(0).Length, 0);
    EXPECT_EQ(Console.SPU.LoadedCartridgeSounds, 0);
}

TEST_F(RomLoading, MissingFiles) {
    EXPECT_EQ(FailureOf([&] { Console.LoadCartridge("/nonexistent/cart.v32"); }),
              "Cannot open cartridge file");
    EXPECT_EQ(FailureOf([&] { Console.LoadBiosFile("/nonexistent/bios.v32"); }), "Cannot open BIOS file");
}

TEST(PathFileName, TakesTheTextAfterTheLastSeparator) {
    EXPECT_EQ(V32::GetPathFileName("/a/b/name.ext"), "name.ext");
    // Only text after a '/' counts, so a bare name and a path ending in a separator both yield an
    // empty string.
    EXPECT_EQ(V32::GetPathFileName("name.ext"), "");
    EXPECT_EQ(V32::GetPathFileName("/a/b/"), "");
}

} // namespace
