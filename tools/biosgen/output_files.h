// The files the generator writes: the BIOS image, the C++ source that embeds it, and PNG and WAV
// previews of the texture and the chime. Each raises std::runtime_error when it cannot write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "v32asm/rom.h"

namespace biosgen {

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// A C++ source defining `embedded_StandardBios` with the image's bytes.
std::string embeddedSource(const std::vector<uint8_t>& image);

void writePng(const std::filesystem::path& path, const v32asm::Texture& texture);
// 16-bit stereo PCM at 44,100 Hz.
void writeWav(const std::filesystem::path& path, const v32asm::Sound& sound);

} // namespace biosgen
