// PNG textures and WAV sounds, from files the tests write themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "tests/tools/asset_writers.h"
#include "tests/tools/error_message.h"
#include "tests/tools/temp_folder.h"
#include "v32asm/assets.h"

namespace {

using Pixels = std::vector<V32::GPUColor>;

// In the palette case, indices 1 and 0 give blue then red. The single tRNS entry gives index 0 an
// alpha of 128, while index 1 stays opaque. The 16-bit values 0xFFFF and 0x8080 come out as 255
// and 128. The 1-bit row 0b101 gives white, black, white.
TEST(PngTextures, EveryColourTypeBecomesRgba) {
    const struct {
        const char* name;
        PngPicture picture;
        Pixels expected;
    } cases[] = {
        {"RGBA",
         {2, 2, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}},
        {"RGB",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}},
         {{10, 20, 30, 255}, {40, 50, 60, 255}}},
        {"grey",
         {3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}},
         {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 7}}, {{200, 200, 200, 7}}},
        {"palette with transparency",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{255, 0, 0}, {0, 0, 255}}, {128}},
         {{0, 0, 255, 255}, {255, 0, 0, 128}}},
        {"16-bit RGB", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0x80, 0x80, 0, 0}}, {{255, 128, 0, 255}}},
        {"1-bit grey",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
    };
    for (const auto& image : cases) {
        SCOPED_TRACE(image.name);
        const v32asm::Texture texture = v32asm::decodePng(writePng(image.picture));
        EXPECT_EQ(texture.width, image.picture.width);
        EXPECT_EQ(texture.height, image.picture.height);
        EXPECT_EQ(texture.pixels, image.expected);
    }
}

// A width of 1025 is refused and 1024 is accepted. The failure messages are compared only up to
// the opening parenthesis, because the text after it is not fixed here.
TEST(PngTextures, RefusesOversizedAndBrokenImages) {
    EXPECT_EQ(messageOf<v32asm::RomError>([] {
                  v32asm::decodePng(writePng({1025, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(1025)}));
              }),
              "the image is 1025x1 pixels; textures are at most 1024x1024");
    EXPECT_EQ(v32asm::decodePng(writePng({1024, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(1024)})).pixels.size(),
              1024u);

    EXPECT_EQ(messageOf<v32asm::RomError>([] {
                  v32asm::decodePng(Bytes{'n', 'o', 't'});
              }).substr(0, 26),
              "not a readable PNG image (");
    // The header reads well; the damaged pixel data only shows when the pixels are decoded.
    Bytes damaged = writePng({4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 9)});
    // The data starts right after the 4-byte IDAT tag. Skipping 2 more bytes passes the zlib
    // header, so the byte flipped is the first one of the compressed stream.
    const auto pixelData = std::ranges::search(damaged, std::string_view("IDAT")).begin() + 6;
    *pixelData ^= 0xFF;
    EXPECT_EQ(messageOf<v32asm::RomError>([&] { v32asm::decodePng(damaged); }).substr(0, 29),
              "cannot decode the PNG image (");
}

// Samples are little-endian pairs: 1,0 is 1, FF,FF is -1, 00,80 is -32768 and FF,7F is 32767.
// Consecutive samples form left and right. In mono, 5 and -2 are each copied to both sides. The
// 3-byte chunk is padded to 4.
TEST(WavSounds, StereoAndMonoSamples) {
    const v32asm::Sound stereo =
        v32asm::decodeWav(writeWav({.data = {1, 0, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}}));
    EXPECT_EQ(stereo.samples, (std::vector<V32::SPUSample>{{1, -1}, {-32768, 32767}}));

    // Mono plays on both sides; an odd-sized chunk before the data is skipped with its padding.
    const v32asm::Sound mono = v32asm::decodeWav(
        writeWav({.channels = 1, .data = {5, 0, 0xFE, 0xFF}, .extraChunk = {'a', 'b', 'c'}}));
    EXPECT_EQ(mono.samples, (std::vector<V32::SPUSample>{{5, 5}, {-2, -2}}));
}

TEST(WavSounds, RefusesWhatTheConsoleCannotPlay) {
    const Bytes oneSample = {0, 0, 0, 0};
    Bytes truncated = writeWav({.data = oneSample});
    // Removing 2 bytes leaves 2 of the 4 data bytes that the data chunk header still declares.
    truncated.erase(truncated.end() - 2, truncated.end()); // the file ends inside its data
    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"not RIFF", Bytes(44, 0), "not a WAV file (no RIFF WAVE header)"},
        {"float samples", writeWav({.format = 3, .data = oneSample}),
         "only uncompressed PCM sounds are supported, not format 3"},
        {"8-bit", writeWav({.bits = 8, .data = oneSample}), "sounds must have 16-bit samples, not 8-bit"},
        {"22050 Hz", writeWav({.rate = 22050, .data = oneSample}),
         "sounds must be sampled at 44100 Hz, not 22050 Hz"},
        {"three channels", writeWav({.channels = 3, .data = Bytes(6)}),
         "sounds must be mono or stereo, not 3 channels"},
        {"no format", writeWav({.data = oneSample, .withFormat = false}), "the file has no format chunk"},
        {"no data", writeWav({.withData = false}), "the file has no data chunk"},
        {"empty data", writeWav({}), "the sound has no samples"},
        {"truncated", truncated, "the 'data' chunk runs past the end of the file"},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(messageOf<v32asm::RomError>([&] { v32asm::decodeWav(refused.file); }), refused.message)
            << refused.name;
    }
}

// Asset paths in the directives are resolved against the folder given to loadRomContents,
// subfolders included. The mono sample 9 becomes 9 on both sides.
TEST(RomContents, AssetsLoadFromTheSourceFolder) {
    const TempFolder folder;
    std::filesystem::create_directory(folder.path() / "sounds");
    folder.write("sprite.png", writePng({1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}}));
    folder.write("sounds/jump.wav", writeWav({.channels = 1, .data = {9, 0}}));

    const v32asm::Program program = v32asm::assembleProgram(R"(
        .title "Assets"
        .texture "sprite.png"
        .sound "sounds/jump.wav"
        HLT
    )");
    const v32asm::RomContents contents = v32asm::loadRomContents(program, folder.path());
    EXPECT_EQ(contents.title, "Assets");
    EXPECT_EQ(contents.program, std::vector<uint32_t>{0});
    ASSERT_EQ(contents.textures.size(), 1u);
    EXPECT_EQ(contents.textures[0].pixels, (Pixels{{1, 2, 3, 4}}));
    ASSERT_EQ(contents.sounds.size(), 1u);
    EXPECT_EQ(contents.sounds[0].samples, (std::vector<V32::SPUSample>{{9, 9}}));
}

TEST(RomContents, AssetFailuresNameTheDirectiveLine) {
    const TempFolder folder;
    folder.write("noise.wav", writeWav({.rate = 8000, .data = {0, 0, 0, 0}}));
    const struct {
        const char* source;
        int line;
        std::string message;
    } cases[] = {
        {"HLT\n.texture \"missing.png\"", 2,
         "missing.png: cannot read '" + (folder.path() / "missing.png").string() + "'"},
        {"HLT\n\n.sound \"noise.wav\"", 3, "noise.wav: sounds must be sampled at 44100 Hz, not 8000 Hz"},
    };
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.source);
        try {
            v32asm::loadRomContents(v32asm::assembleProgram(failing.source), folder.path());
            ADD_FAILURE() << "loaded without error";
        } catch (const v32asm::AssemblyError& error) {
            EXPECT_EQ(error.line(), failing.line);
            EXPECT_EQ(error.reason(), failing.message);
        }
    }
}

} // namespace
