// Shortcuts for tests that run assembled programs on a console.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace v32asm {

// Packed ROM bytes as the stream V32Console::LoadCartridgeData and LoadBiosData read.
inline std::istringstream romStream(const std::vector<uint8_t>& rom) {
    return std::istringstream(std::string(rom.begin(), rom.end()));
}

// A cartridge holding only the assembled program.
inline std::vector<uint8_t> cartridgeFromSource(std::string_view source) {
    return packCartridge({.program = assemble(source)});
}

// A BIOS assembled at the BIOS base, with the one-pixel texture and the one silent sample that
// a BIOS must carry.
inline std::vector<uint8_t> biosFromSource(std::string_view source) {
    return packBios({.program = assemble(source, BiosBase),
                     .textures = {Texture{1, 1, {V32::GPUColor{}}}},
                     .sounds = {Sound{{V32::SPUSample{}}}}});
}

} // namespace v32asm
