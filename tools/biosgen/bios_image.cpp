/*
 * Builds the BIOS image. It generates assembler definitions for each texture area and the glyph
 * grid, then assembles them ahead of the given source files at BiosBase. The program is padded
 * with zero words to BiosProgramWords, and the image is packed together with the painted texture
 * and the synthesised chime. Assembler errors become BiosError, as do a program or image whose
 * size does not fit.
 */
#include "tools/biosgen/bios_image.h"

#include <string>

#include "tools/biosgen/bios_texture.h"
#include "tools/biosgen/chime.h"
#include "tools/biosgen/texture_layout.h"
#include "v32asm/assembler.h"

namespace biosgen {

namespace {

void define(std::string& out, std::string_view prefix, std::string_view name, int value) {
    // A prefix P, name LEFT and value 16 give the line ".define P_LEFT 16".
    out += ".define " + std::string(prefix) + "_" + std::string(name) + " " + std::to_string(value) + "\n";
}

} // namespace

std::string layoutDefinitions() {
    std::string out;
    for (const TextureArea& area : Areas) {
        define(out, area.name, "LEFT", area.left);
        define(out, area.name, "TOP", area.top);
        define(out, area.name, "RIGHT", area.right());
        define(out, area.name, "BOTTOM", area.bottom());
        define(out, area.name, "WIDTH", area.width);
        define(out, area.name, "HEIGHT", area.height);
        // Integer division: a width of 97 puts the centre at left + 48.
        define(out, area.name, "CENTER_X", area.left + area.width / 2);
        define(out, area.name, "CENTER_Y", area.top + area.height / 2);
    }
    // The glyph grid's constants follow the areas, with GLYPH_ and GLYPHS_ prefixes.
    define(out, "GLYPH", "WIDTH", GlyphWidth);
    define(out, "GLYPH", "HEIGHT", GlyphHeight);
    define(out, "GLYPHS", "PER_ROW", GlyphsPerRow);
    define(out, "GLYPH", "FIRST", FirstGlyph);
    define(out, "GLYPH", "LAST", LastGlyph);
    return out;
}

std::vector<uint32_t> assembleBiosProgram(const std::vector<SourceFile>& files) {
    // The generated definitions go first among the joined sources, under their own label.
    std::vector<SourceFile> joined{{"texture layout constants", layoutDefinitions()}};
    joined.insert(joined.end(), files.begin(), files.end());
    std::vector<uint32_t> words;
    try {
        words = assembleJoined(joined, v32asm::BiosBase).words;
    } catch (const SourceError& error) {
        // Keeps the assembler's message, so callers handle a single error type.
        throw BiosError(error.what());
    }
    if (words.size() > BiosProgramWords)
        throw BiosError("the BIOS program has " + std::to_string(words.size()) +
                        " words, but the image has room for " + std::to_string(BiosProgramWords));
    // A shorter program is padded with zero words, so the program always fills exactly
    // BiosProgramWords.
    words.resize(BiosProgramWords, 0);
    return words;
}

std::vector<uint8_t> buildBiosImage(const std::vector<SourceFile>& files) {
    std::vector<uint8_t> image = v32asm::packBios({.program = assembleBiosProgram(files),
                                                   .textures = {paintBiosTexture()},
                                                   .sounds = {synthesiseChime()},
                                                   .title = "V32 standard BIOS",
                                                   .version = 1,
                                                   .revision = 2});
    // The packed image must come out at exactly BiosImageBytes; otherwise both sizes are reported.
    if (image.size() != BiosImageBytes)
        throw BiosError("the BIOS image has " + std::to_string(image.size()) + " bytes instead of " +
                        std::to_string(BiosImageBytes));
    return image;
}

} // namespace biosgen
