#include "tools/biosgen/bios_texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/biosgen/font_glyphs.h"

namespace biosgen {

namespace {

constexpr Color White{1, 1, 1, 1};

// Opacity falls from full at the top row to nothing at the bottom, for lit backgrounds.
void paintFade(Canvas& canvas) {
    canvas.paint(Fade, [](Point p) {
        const double below = (p.y - Fade.top) / Fade.height;
        return Color{1, 1, 1, (1 - below) * (1 - below)};
    });
}

// A light that is brightest in the middle and fades smoothly to nothing at the rim of the oval
// that fills the area. It is large so that it needs little stretching: the console samples
// textures without smoothing, and a small glow stretched far shows its steps.
void paintGlow(Canvas& canvas) {
    const Point centre{Glow.left + Glow.width / 2.0, Glow.top + Glow.height / 2.0};
    canvas.paint(Glow, [centre](Point p) {
        const double dx = (p.x - centre.x) / (Glow.width / 2.0), dy = (p.y - centre.y) / (Glow.height / 2.0);
        const double rim = std::clamp(1 - std::hypot(dx, dy), 0.0, 1.0);
        return Color{1, 1, 1, rim * rim};
    });
}

} // namespace

void paintFont(Canvas& canvas) {
    for (char c = FirstGlyph; c <= LastGlyph; ++c)
        canvas.fill(Font, textShape(std::string(1, c), {double(glyphLeft(c)), double(glyphTop(c))}), White);
}

Shape textShape(std::string_view text, Point topLeft) {
    return [text = std::string(text), topLeft](Point p) {
        const int x = static_cast<int>(std::floor(p.x - topLeft.x)),
                  y = static_cast<int>(std::floor(p.y - topLeft.y));
        const int cell = x / GlyphWidth;
        const bool ink = x >= 0 && y >= 0 && y < GlyphHeight && cell < static_cast<int>(text.size()) &&
                         glyphPixel(text[static_cast<size_t>(cell)], x % GlyphWidth, y);
        // A whole pixel inside or outside: bitmaps have hard edges.
        return ink ? -1.0 : 1.0;
    };
}

v32asm::Texture paintBiosTexture() {
    Canvas canvas(TextureWidth, TextureHeight);
    paintFont(canvas);
    canvas.paint(Solid, [](Point) { return White; });
    paintFade(canvas);
    paintGlow(canvas);
    paintLogo(canvas);
    paintCartridge(canvas);
    paintWarning(canvas);
    return canvas.texture();
}

} // namespace biosgen
