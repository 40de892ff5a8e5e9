// Reads the BIOS's text back from the quads drawn in one frame. The BIOS draws each character as
// its own quad, sampled from the character's cell of the font in the BIOS texture, so the
// texture coordinates of a quad name the character and its screen position places it.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace bios_testing {

// One string per row of text, top to bottom, characters left to right. Quads that sample
// anything other than the font (pictures, bars) are left out, and an empty stretch between
// characters on a row reads as one space.
std::vector<std::string> ScreenText(const std::vector<V32::GPUQuad>& quads);

} // namespace bios_testing
