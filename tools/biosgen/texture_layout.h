// Where everything lies in the BIOS texture. The generator paints these places and hands their
// coordinates to the BIOS program as assembler constants, so picture and program always agree;
// the BIOS tests read drawn text back through the same numbers.
#pragma once

#include <array>
#include <string_view>

namespace biosgen {

constexpr int TextureWidth = 480, TextureHeight = 328;

// One picture of the texture; `name` prefixes its constants in the assembly (LOGO_LEFT, ...).
struct TextureArea {
    std::string_view name;
    int left, top, width, height;

    constexpr int right() const { return left + width - 1; }
    constexpr int bottom() const { return top + height - 1; }
};

// The font: one cell per printable character from ' ' to '~', sixteen to a row, in code order.
constexpr int GlyphWidth = 8, GlyphHeight = 16, GlyphsPerRow = 16;
constexpr char FirstGlyph = ' ', LastGlyph = '~';
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;

constexpr TextureArea Font{"FONT", 0, 0, GlyphsPerRow* GlyphWidth,
                           (GlyphCount + GlyphsPerRow - 1) / GlyphsPerRow* GlyphHeight};
constexpr TextureArea Solid{"SOLID", 128, 0, 16, 16};   // opaque white, scaled into bars
constexpr TextureArea Fade{"FADE", 144, 0, 16, 128};    // white fading out from top to bottom
constexpr TextureArea Logo{"LOGO", 160, 0, 320, 128};   // the "V32" word mark
constexpr TextureArea Glow{"GLOW", 224, 128, 256, 128}; // a soft oval light
constexpr TextureArea Cartridge{"CARTRIDGE", 0, 128, 96, 112};
constexpr TextureArea Warning{"WARNING", 96, 128, 48, 48}; // the error screen's sign

constexpr std::array<TextureArea, 7> Areas{Font, Solid, Fade, Logo, Glow, Cartridge, Warning};

constexpr bool insideTexture(const TextureArea& area) {
    return area.left >= 0 && area.top >= 0 && area.right() < TextureWidth && area.bottom() < TextureHeight;
}
constexpr bool overlap(const TextureArea& a, const TextureArea& b) {
    return a.left <= b.right() && b.left <= a.right() && a.top <= b.bottom() && b.top <= a.bottom();
}
constexpr bool areasFitApart() {
    for (size_t i = 0; i < Areas.size(); ++i) {
        if (!insideTexture(Areas[i])) return false;
        for (size_t j = i + 1; j < Areas.size(); ++j)
            if (overlap(Areas[i], Areas[j])) return false;
    }
    return true;
}
static_assert(areasFitApart(), "every texture area lies inside the texture and apart from the others");

// Top-left corner of a character's cell.
constexpr int glyphLeft(char c) {
    return Font.left + (c - FirstGlyph) % GlyphsPerRow * GlyphWidth;
}
constexpr int glyphTop(char c) {
    return Font.top + (c - FirstGlyph) / GlyphsPerRow * GlyphHeight;
}

} // namespace biosgen
