// Textures from PNG images and sounds from WAV files, on disk or in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace v32asm {

// Any PNG colour type and depth, converted to 8-bit RGBA; at most 1024 x 1024 pixels.
// Failures raise RomError.
Texture decodePng(std::span<const uint8_t> bytes);
Texture loadPng(const std::filesystem::path& path);

// 16-bit PCM at 44,100 Hz, mono (played on both sides) or stereo. Failures raise RomError.
Sound decodeWav(std::span<const uint8_t> bytes);
Sound loadWav(const std::filesystem::path& path);

// The program with its textures and sounds loaded from paths relative to assetFolder. A
// failing asset raises AssemblyError on the line of its directive.
RomContents loadRomContents(const Program& program, const std::filesystem::path& assetFolder);

} // namespace v32asm
