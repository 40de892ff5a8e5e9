// Drawing a region: what it costs, which texels it samples and where its corners land.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/callbacks.h"
#include "core/gpu.h"

namespace V32 {

namespace {

// Pixels charged for a draw of a W x H region, in single precision. The size counted is
// capped at one screen; zooming and rotating cost more per pixel.
int32_t DrawCost(int32_t width, int32_t height, const GPURegisterBlock& registers, bool zoom, bool rotate) {
    float w = static_cast<float>(width), h = static_cast<float>(height), factor = 1.0f;
    if (zoom) {
        w *= std::fabs(registers.DrawingScaleX);
        h *= std::fabs(registers.DrawingScaleY);
        factor = 1.15f;
    }
    const float countedWidth = static_cast<float>(std::min(static_cast<int32_t>(w), Constants::ScreenWidth));
    const float countedHeight =
        static_cast<float>(std::min(static_cast<int32_t>(h), Constants::ScreenHeight));
    if (rotate) factor += 0.25f;
    return static_cast<int32_t>(countedHeight * (countedWidth * factor));
}

// Texel centres of the region's first and last texel along one axis. When the image is
// magnified, the ends move out towards the outer texel edges (a quarter texel at scale 2) so
// that the edge texels are not drawn half as wide as the others.
void TextureSpan(int32_t first, int32_t last, bool zoom, float scale, float& start, float& end) {
    double startTexel = first + 0.5, endTexel = last + 0.5;
    const double magnification = std::fabs(static_cast<double>(scale));
    if (zoom && magnification > 1) {
        const double shift = 0.5 - 1 / (2 * magnification);
        if (startTexel < endTexel) {
            startTexel -= shift;
            endTexel += shift;
        } else {
            startTexel += shift;
            endTexel -= shift;
        }
    }
    start = static_cast<float>(startTexel / Constants::GPUTextureSize);
    end = static_cast<float>(endTexel / Constants::GPUTextureSize);
}

} // namespace

void V32GPU::DrawRegion(bool zoom, bool rotate) {
    const GPURegion& region = *SelectedRegion;
    const int32_t width = std::abs(region.MaxX - region.MinX) + 1;
    const int32_t height = std::abs(region.MaxY - region.MinY) + 1;
    if (!ChargePixels(DrawCost(width, height, Registers, zoom, rotate))) return;

    float uStart, uEnd, vStart, vEnd;
    TextureSpan(region.MinX, region.MaxX, zoom, Registers.DrawingScaleX, uStart, uEnd);
    TextureSpan(region.MinY, region.MaxY, zoom, Registers.DrawingScaleY, vStart, vEnd);

    // The rectangle always runs from left to right and top to bottom around the hotspot;
    // a mirrored region only swaps its texture coordinates.
    const int32_t left = region.MinX - region.HotspotX, top = region.MinY - region.HotspotY;
    const float xs[2] = {static_cast<float>(left), static_cast<float>(left + width)};
    const float ys[2] = {static_cast<float>(top), static_cast<float>(top + height)};
    const float us[2] = {uStart, uEnd}, vs[2] = {vStart, vEnd};
    const float sine = std::sin(Registers.DrawingAngle), cosine = std::cos(Registers.DrawingAngle);

    for (int corner = 0; corner < 4; ++corner) {
        const int column = corner & 1, row = corner >> 1;
        float x = xs[column], y = ys[row];
        if (zoom) {
            x *= Registers.DrawingScaleX;
            y *= Registers.DrawingScaleY;
        }
        if (rotate) {
            const float turnedX = x * cosine - y * sine;
            y = x * sine + y * cosine;
            x = turnedX;
        }
        x += static_cast<float>(Registers.DrawingPointX);
        y += static_cast<float>(Registers.DrawingPointY);
        // A negative scale mirrors around the drawing point; the extra pixel keeps the hotspot
        // texel on the drawing point's pixel, as in the unmirrored image.
        if (zoom && Registers.DrawingScaleX < 0) x += 1;
        if (zoom && Registers.DrawingScaleY < 0) y += 1;
        Quad.Vertices[corner] = GPUVertex{x, y, us[column], vs[row]};
    }
    Callbacks::DrawQuad(Quad);
}

} // namespace V32
