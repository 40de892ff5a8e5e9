// A cartridge's one texture: the font in the same cells as the BIOS texture, and pictures painted
// by code, each of which becomes a GPU region. The sheet also writes what the program needs to
// know of it as assembly: a constant per region (REGION_BALL, ...) and the table of every region,
// font characters included, that the program's define_regions routine reads at start-up.
#pragma once

#include <string>
#include <vector>

#include "tools/biosgen/canvas.h"
#include "tools/biosgen/texture_layout.h"
#include "v32asm/rom.h"

namespace gamegen {

using biosgen::Canvas;
using biosgen::TextureArea;

class SpriteSheet {
  public:
    SpriteSheet(int width, int height);

    biosgen::Canvas& canvas() { return canvas_; }

    // A region over the area, anchored at its centre or at a point given in texels relative to
    // the area's top-left corner. Regions are numbered from 128 in the order they are added,
    // clear of the character codes that name the font's regions.
    void addRegion(const TextureArea& area);
    void addRegion(const TextureArea& area, biosgen::Point anchor);

    v32asm::Texture texture() const { return canvas_.texture(); }
    // Constants and the region table (label `region_table`), for the end of the program.
    std::string assembly() const;

  private:
    struct Region {
        std::string name;
        int number, left, top, right, bottom, hotspotX, hotspotY;
    };
    biosgen::Canvas canvas_;
    int canvasWidth_, canvasHeight_;
    std::vector<Region> regions_;
};

} // namespace gamegen
