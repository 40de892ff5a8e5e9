// The BIOS font: our own designs for the printable ASCII characters, one 8 x 16 cell each.
#pragma once

namespace biosgen {

// Whether pixel (x, y) of the cell of character c is ink: c from ' ' to '~', x 0-7, y 0-15.
bool glyphPixel(char c, int x, int y);

} // namespace biosgen
