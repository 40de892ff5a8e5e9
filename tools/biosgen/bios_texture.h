// The BIOS texture: the font and the pictures the BIOS screens are made of, painted by code.
#pragma once

#include <string_view>

#include "tools/biosgen/canvas.h"
#include "v32asm/rom.h"

namespace biosgen {

v32asm::Texture paintBiosTexture();

// Text in the BIOS font as a shape: the ink pixels of the characters, set side by side from
// the top-left corner of the first cell.
Shape textShape(std::string_view text, Point topLeft);

// The font, white on transparent, in its cells of the Font area (the same place in every texture
// that carries it, so that text is read back the same way everywhere).
void paintFont(Canvas& canvas);

// The painted pictures, each inside its own area of the layout.
void paintLogo(Canvas& canvas);
void paintCartridge(Canvas& canvas);
void paintWarning(Canvas& canvas);

} // namespace biosgen
