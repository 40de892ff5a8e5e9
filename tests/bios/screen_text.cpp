/*
 * Turns a frame's quads back into lines of text. Each quad's top-left texture coordinate is mapped
 * into the font area, and the cell it lands in gives the character. Characters are grouped by the
 * quad's top screen y. Rows come out top to bottom because std::map keeps its float keys in
 * ascending order.
 */
#include "tests/bios/screen_text.h"

#include <algorithm>
#include <map>

#include "tools/biosgen/texture_layout.h"

namespace bios_testing {

namespace {
struct DrawnCharacter {
    float left, right;
    char character;
};
} // namespace

std::vector<std::string> ScreenText(const std::vector<V32::GPUQuad>& quads) {
    using namespace biosgen;
    std::map<float, std::vector<DrawnCharacter>> rows; // by the top edge of the characters
    for (const V32::GPUQuad& quad : quads) {
        const V32::GPUVertex& topLeft = quad.Vertices[0];
        // Texel coordinates of the sampled corner: inside the first texel of the cell.
        const int u = static_cast<int>(topLeft.u * 1024) - Font.left;
        const int v = static_cast<int>(topLeft.v * 1024) - Font.top;
        if (u < 0 || v < 0 || u >= Font.width || v >= Font.height) continue;
        // A texel two glyph heights down and three widths across gives cell 2 × GlyphsPerRow + 3.
        const int cell = v / GlyphHeight * GlyphsPerRow + u / GlyphWidth;
        if (cell >= GlyphCount) continue;
        rows[topLeft.y].push_back({topLeft.x, quad.Vertices[1].x, static_cast<char>(FirstGlyph + cell)});
    }
    std::vector<std::string> lines;
    for (auto& [top, characters] : rows) {
        std::ranges::sort(characters, {}, &DrawnCharacter::left);
        std::string line;
        for (size_t i = 0; i < characters.size(); ++i) {
            // Quads that touch or overlap get no space between them; any gap, however wide,
            // becomes exactly one space.
            if (i > 0 && characters[i].left > characters[i - 1].right) line += ' ';
            line += characters[i].character;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace bios_testing
