// The standard BIOS file: the assembled program, the painted texture and the chime, packed into
// the one fixed-size image that the console's adapter carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/biosgen/joined_source.h"

namespace biosgen {

// The image's shape is fixed: the program is padded to this many words, and with the
// 480 x 328 texture and the chime's samples the file has this many bytes.
constexpr size_t BiosProgramWords = 5'055;
constexpr size_t BiosImageBytes = 1'073'060;

class BiosError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texture layout as assembler constants, one `.define` a line (FONT_LEFT, LOGO_CENTER_X, ...).
std::string layoutDefinitions();

// Assembles the files, joined in order after the layout constants, at the BIOS base, and pads the
// program with zero words to its fixed size. Raises BiosError naming the file and line of an
// assembly error, or when the program does not fit.
std::vector<uint32_t> assembleBiosProgram(const std::vector<SourceFile>& files);

// The whole image. Raises BiosError when anything would give it another size.
std::vector<uint8_t> buildBiosImage(const std::vector<SourceFile>& files);

} // namespace biosgen
