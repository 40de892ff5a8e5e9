// PNG through libpng's simplified reader, which expands palettes, grey levels, 16-bit
// channels and transparency chunks to plain 8-bit RGBA.
#include <png.h>

#include "v32asm/assets.h"

namespace v32asm {

namespace {
// Frees libpng's reading state on every way out, including the size check below.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};
} // namespace

Texture decodePng(std::span<const uint8_t> bytes) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
        throw RomError(std::string("not a readable PNG image (") + png.image.message + ")");
    const auto limit = static_cast<png_uint_32>(V32::Constants::GPUTextureSize);
    if (png.image.width > limit || png.image.height > limit)
        throw RomError("the image is " + std::to_string(png.image.width) + "x" +
                       std::to_string(png.image.height) + " pixels; textures are at most 1024x1024");

    png.image.format = PNG_FORMAT_RGBA;
    // Images without colour-space information are taken to be sRGB at every depth, as image
    // editors write them; libpng would otherwise read 16-bit channels as linear light.
    png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    Texture texture{png.image.width, png.image.height, {}};
    texture.pixels.resize(size_t(texture.width) * texture.height);
    if (!png_image_finish_read(&png.image, nullptr, texture.pixels.data(), 0, nullptr))
        throw RomError(std::string("cannot decode the PNG image (") + png.image.message + ")");
    return texture;
}

} // namespace v32asm
