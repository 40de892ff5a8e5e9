// Small PNG and WAV files for the asset tests: PNG through libpng's writer in any colour type,
// WAV written by hand so that every header field can be set wrong on purpose.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// rows must hold height equal runs of packed bytes, because writePng finds the row length by
// dividing their size by height. palette and transparency are written only when they are not
// empty.
struct PngPicture {
    uint32_t width, height;
    int colorType, bitDepth;
    Bytes rows; // packed as the colour type and depth want, row after row
    std::vector<png_color> palette = {};
    Bytes transparency = {};
};

inline Bytes writePng(const PngPicture& layout) {
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, size_t size) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
    png_write_info(png, info);
    // For example, 2x2 RGBA at 8 bits has 16 bytes, or 8 per row. 3x1 grey at 1 bit has 1 byte for
    // its single row.
    const size_t rowBytes = layout.rows.size() / layout.height;
    for (uint32_t row = 0; row < layout.height; ++row)
        png_write_row(png, layout.rows.data() + row * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// By default the header describes a valid sound: PCM format 1, stereo, 44100 Hz, 16-bit. Tests
// change one field at a time and set the flags to drop a chunk.
struct WavLayout {
    uint16_t format = 1, channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    Bytes data = {};
    bool withFormat = true, withData = true;
    Bytes extraChunk = {}; // placed between the two, to be skipped
};

// WAV fields are little-endian: the low byte is written first.
inline void put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
inline void put32(Bytes& bytes, uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}
inline void putTag(Bytes& bytes, const char* tag) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(tag[i]));
}

// Writes RIFF, a size placeholder and WAVE, then the optional fmt, LIST and data chunks in that
// order. The byte rate and block align come from the other fields; for example stereo 16-bit at
// 44100 Hz gives 176400 and 4.
inline Bytes writeWav(const WavLayout& layout) {
    Bytes body;
    putTag(body, "RIFF");
    put32(body, 0); // the size of what follows, set at the end
    putTag(body, "WAVE");
    if (layout.withFormat) {
        putTag(body, "fmt ");
        put32(body, 16);
        put16(body, layout.format);
        put16(body, layout.channels);
        put32(body, layout.rate);
        put32(body, layout.rate * layout.channels * layout.bits / 8);
        put16(body, layout.channels * layout.bits / 8);
        put16(body, layout.bits);
    }
    if (!layout.extraChunk.empty()) {
        putTag(body, "LIST");
        put32(body, uint32_t(layout.extraChunk.size()));
        body.insert(body.end(), layout.extraChunk.begin(), layout.extraChunk.end());
        // RIFF chunks take an even number of bytes, so an odd chunk gets one pad byte that its
        // size field does not count.
        if (layout.extraChunk.size() % 2) body.push_back(0);
    }
    if (layout.withData) {
        putTag(body, "data");
        put32(body, uint32_t(layout.data.size()));
        body.insert(body.end(), layout.data.begin(), layout.data.end());
    }
    // The RIFF size excludes the 8 bytes of the "RIFF" tag and the size field itself, and is
    // patched little-endian at offset 4.
    const auto size = uint32_t(body.size() - 8);
    for (int i = 0; i < 4; ++i)
        body[4 + i] = uint8_t(size >> (8 * i));
    return body;
}
