/*
 * Keeps a canvas with the font painted in, plus a list of regions. The constructor adds one
 * unnamed region per glyph, numbered by its character code, and addRegion appends named pictures
 * after them. assembly() walks that list in insertion order, so the glyphs come first in the
 * table.
 */
#include "tools/gamegen/sprite_sheet.h"

#include <cmath>
#include <stdexcept>

#include "tools/biosgen/bios_texture.h"

namespace gamegen {

namespace {
constexpr int FirstPictureRegion = 128;
} // namespace

SpriteSheet::SpriteSheet(int width, int height)
    : canvas_(width, height), canvasWidth_(width), canvasHeight_(height) {
    biosgen::paintFont(canvas_);
    for (char c = biosgen::FirstGlyph; c <= biosgen::LastGlyph; ++c) {
        const int left = biosgen::glyphLeft(c), top = biosgen::glyphTop(c);
        regions_.push_back(
            {"", c, left, top, left + biosgen::GlyphWidth - 1, top + biosgen::GlyphHeight - 1, left, top});
    }
}

void SpriteSheet::addRegion(const TextureArea& area) {
    addRegion(area, {area.width / 2.0, area.height / 2.0});
}

void SpriteSheet::addRegion(const TextureArea& area, biosgen::Point anchor) {
    if (biosgen::overlap(area, biosgen::Font) || area.right() >= canvasWidth_ ||
        area.bottom() >= canvasHeight_)
        throw std::logic_error(std::string(area.name) + " lies over the font or outside the texture");
    // Subtracting GlyphCount from the list's size numbers pictures upward from FirstPictureRegion,
    // in the order they are added.
    const int number = FirstPictureRegion + static_cast<int>(regions_.size()) - biosgen::GlyphCount;
    // The anchor is rounded to the nearest texel and made absolute. For example, the default
    // anchor of a 14×16 area at (0, 96) becomes the hotspot (7, 104).
    regions_.push_back({std::string(area.name), number, area.left, area.top, area.right(), area.bottom(),
                        area.left + static_cast<int>(std::lround(anchor.x)),
                        area.top + static_cast<int>(std::lround(anchor.y))});
}

// Glyph regions have empty names, so they get table rows but no constants. The table ends with -1
// so the reader knows where to stop without a count.
std::string SpriteSheet::assembly() const {
    std::string constants = "; ---- Generated from the cartridge's texture ----\n"
                            ".define GLYPH_WIDTH " +
                            std::to_string(biosgen::GlyphWidth) + "\n.define GLYPH_HEIGHT " +
                            std::to_string(biosgen::GlyphHeight) + "\n";
    std::string table = "; Region number, left, top, right, bottom, hotspot x, hotspot y; -1 ends it.\n"
                        "region_table:\n";
    for (const Region& r : regions_) {
        if (!r.name.empty()) {
            constants += ".define REGION_" + r.name + " " + std::to_string(r.number) + "\n";
            constants += ".define " + r.name + "_WIDTH " + std::to_string(r.right - r.left + 1) + "\n";
            constants += ".define " + r.name + "_HEIGHT " + std::to_string(r.bottom - r.top + 1) + "\n";
        }
        table += "        .integer " + std::to_string(r.number) + ", " + std::to_string(r.left) + ", " +
                 std::to_string(r.top) + ", " + std::to_string(r.right) + ", " + std::to_string(r.bottom) +
                 ", " + std::to_string(r.hotspotX) + ", " + std::to_string(r.hotspotY) + "\n";
    }
    return constants + table + "        .integer -1\n";
}

} // namespace gamegen
