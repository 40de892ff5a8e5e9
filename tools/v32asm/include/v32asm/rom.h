// Packing programs, textures and sounds into V32 cartridge and BIOS files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/types.h"

namespace v32asm {

// A ROM that the console would refuse, or an asset that cannot become part of one.
class RomError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The header has 64 bytes for the title, and the console treats the last as a terminator.
constexpr size_t MaximumTitleLength = 63;

// Pixels row by row, top row first.
struct Texture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<V32::GPUColor> pixels = {};
};

// Stereo samples at 44,100 per second.
struct Sound {
    std::vector<V32::SPUSample> samples = {};
};

struct RomContents {
    // Every member has an initializer so that designated initializers may leave any out.
    std::vector<uint32_t> program = {};
    std::vector<Texture> textures = {};
    std::vector<Sound> sounds = {};
    std::string title = {};
    // The ROM's own version and revision, stored for the program to read.
    uint32_t version = 0;
    uint32_t revision = 0;
};

// Both raise RomError for contents the console's loader would refuse, so a packed file
// always loads.
std::vector<uint8_t> packCartridge(const RomContents& contents);
// A BIOS holds exactly one texture and one sound.
std::vector<uint8_t> packBios(const RomContents& contents);

} // namespace v32asm
