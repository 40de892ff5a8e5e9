// Value types shared by every device of the console and by its adapter.
#pragma once

#include <bit>
#include <cstdint>

namespace V32 {

static_assert(std::endian::native == std::endian::little,
              "ROM, card and snapshot images are copied as little-endian words");

// One console word: registers, memory cells and port values are all words, and each
// operation reads it as a signed integer, a float or raw bits as it needs.
struct V32Word {
    uint32_t AsBinary = 0;

    constexpr int32_t AsInteger() const { return static_cast<int32_t>(AsBinary); }
    constexpr float AsFloat() const { return std::bit_cast<float>(AsBinary); }

    static constexpr V32Word FromBinary(uint32_t bits) { return V32Word{bits}; }
    static constexpr V32Word FromInteger(int32_t value) { return V32Word{static_cast<uint32_t>(value)}; }
    static constexpr V32Word FromFloat(float value) { return V32Word{std::bit_cast<uint32_t>(value)}; }

    friend constexpr bool operator==(V32Word, V32Word) = default;
};
static_assert(sizeof(V32Word) == 4);

// Red in bits 0-7 up to alpha in bits 24-31, so the bytes in memory are R, G, B, A.
struct GPUColor {
    uint8_t R = 0, G = 0, B = 0, A = 0;

    static constexpr GPUColor FromWord(V32Word word) { return std::bit_cast<GPUColor>(word.AsBinary); }
    constexpr V32Word ToWord() const { return V32Word::FromBinary(std::bit_cast<uint32_t>(*this)); }
    friend constexpr bool operator==(GPUColor, GPUColor) = default;
};
static_assert(sizeof(GPUColor) == 4);

// Screen position in pixels and texture position already divided by 1024.
struct GPUVertex {
    float x = 0, y = 0, u = 0, v = 0; // NOLINT(readability-identifier-naming): a vertex's usual names
};

// Corners in the order top-left, top-right, bottom-left, bottom-right (before rotation).
struct GPUQuad {
    GPUVertex Vertices[4];
};

struct SPUSample {
    int16_t LeftSample = 0;
    int16_t RightSample = 0;
    friend constexpr bool operator==(SPUSample, SPUSample) = default;
};
static_assert(sizeof(SPUSample) == 4);

namespace Constants {
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 360;
constexpr int FramesPerSecond = 60;
constexpr int CyclesPerFrame = 250'000;
constexpr int PixelsPerFrame = 2'073'600;
constexpr int SPUSamplingRate = 44'100;
constexpr int SPUSamplesPerFrame = 735;
constexpr int RAMSize = 4'194'304;
constexpr int MemoryCardSize = 262'144;
constexpr int BiosProgramROMMaximumSize = 1'048'576;
constexpr int CartridgeProgramROMMaximumSize = 134'217'728;
constexpr int GPUTextureSize = 1024;
constexpr int GPUMaximumCartridgeTextures = 256;
constexpr int GPURegionsPerTexture = 4096;
constexpr int SPUMaximumCartridgeSounds = 1024;
constexpr int SPUMaximumCartridgeSamples = 268'435'456;
constexpr int SPUMaximumBiosSamples = 1'048'576;
constexpr int SPUSoundChannels = 16;
constexpr int32_t StackTop = 0x3FFFFF;
constexpr int32_t BiosErrorEntry = 0x10000000;
constexpr int32_t BiosResetEntry = 0x10000004;
constexpr int32_t CartridgeProgramStart = 0x20000000;
constexpr int32_t MemoryCardStart = 0x30000000;
} // namespace Constants

// One frame of sound: a sequence number that grows with every rendered frame, then the samples.
struct SPUOutputBuffer {
    uint32_t Sequence = 0;
    SPUSample Samples[Constants::SPUSamplesPerFrame];
};
static_assert(sizeof(SPUOutputBuffer) == 2944);

enum GamepadControls : int32_t {
    Left = 0,
    Right,
    Up,
    Down,
    ButtonStart,
    ButtonA,
    ButtonB,
    ButtonX,
    ButtonY,
    ButtonL,
    ButtonR,
    NumberOfControls
};

} // namespace V32
