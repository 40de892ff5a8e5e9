// A renderer on a real Mesa context, drawing into the test context's framebuffer, with every
// draw call it makes recorded and small helpers to build quads and textures and to find
// colours in the picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/types.h"
#include "libretro/gl_functions.h"
#include "libretro/video_output.h"
#include "tests/libretro/log_capture.h"
#include "tests/support/egl_context.h"

namespace V32 {
// Beside the type, so that test messages find it.
inline std::ostream& operator<<(std::ostream& out, GPUColor color) {
    return out << "(" << int(color.R) << ", " << int(color.G) << ", " << int(color.B) << ", " << int(color.A)
               << ")";
}
} // namespace V32

namespace testing_support {

using V32::GPUColor;
using V32::GPUQuad;

constexpr GPUColor Black{0, 0, 0, 255};
constexpr GPUColor White{255, 255, 255, 255};
constexpr GPUColor Red{255, 0, 0, 255};
constexpr GPUColor Green{0, 255, 0, 255};
constexpr GPUColor Blue{0, 0, 255, 255};
constexpr GPUColor Yellow{255, 255, 0, 255};

struct Rect {
    float Left, Top, Right, Bottom;
};

// Pixel bounds (inclusive) and number of the pixels of one colour.
struct ColorArea {
    int Left = 0, Top = 0, Right = -1, Bottom = -1, Count = 0;
    friend bool operator==(const ColorArea&, const ColorArea&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ColorArea& area) {
    return out << "x " << area.Left << "-" << area.Right << ", y " << area.Top << "-" << area.Bottom << ", "
               << area.Count << " pixels";
}

inline ColorArea FindColor(const Picture& picture, GPUColor color) {
    ColorArea area{picture.Width, picture.Height, -1, -1, 0};
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            if (picture.At(x, y) == color) {
                area = {std::min(area.Left, x), std::min(area.Top, y), std::max(area.Right, x),
                        std::max(area.Bottom, y), area.Count + 1};
            }
    return area;
}

// A quad over a screen rectangle (pixels) showing a texel rectangle (texel units, not yet
// divided by 1024), corners in the console's order.
inline GPUQuad Quad(Rect screen, Rect texels) {
    constexpr float Texture = V32::Constants::GPUTextureSize;
    const float left = texels.Left / Texture, top = texels.Top / Texture;
    const float right = texels.Right / Texture, bottom = texels.Bottom / Texture;
    return {{{screen.Left, screen.Top, left, top},
             {screen.Right, screen.Top, right, top},
             {screen.Left, screen.Bottom, left, bottom},
             {screen.Right, screen.Bottom, right, bottom}}};
}

// A whole 1024 x 1024 texture image of one colour, with rectangles painted on demand.
struct TextureImage {
    std::vector<GPUColor> Pixels;

    explicit TextureImage(GPUColor fill) : Pixels(1024 * 1024, fill) {}
    TextureImage& Paint(int x, int y, int width, int height, GPUColor color) {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                Pixels[static_cast<size_t>(row * 1024 + column)] = color;
        return *this;
    }
};

class VideoOutputTest : public ::testing::Test {
  protected:
    VideoOutputTest() {
        veltrano::core::LoadGLFunctions(EGLTestContext::GetProcAddress);
        RealDrawElements = veltrano::core::GL.DrawElements;
        veltrano::core::GL.DrawElements = CountDrawElements;
        DrawnIndexCounts.clear();
        Video.SetFramebufferSource(EGLTestContext::CurrentFramebuffer);
    }

    // Sets the renderer up and starts a frame on an opaque black screen, as a console reset
    // leaves it, with no draw call recorded yet.
    void StartFrame() {
        Video.InitRendering();
        Video.BeginFrame();
        Video.ClearScreen(Black);
        DrawnIndexCounts.clear();
    }

    // The index count of every draw call since the last StartFrame, in order.
    static inline std::vector<int> DrawnIndexCounts;

    EGLTestContext Context;
    LogCapture Log;
    veltrano::core::VideoOutput Video;

  private:
    static inline PFNGLDRAWELEMENTSPROC RealDrawElements = nullptr;
    static void CountDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
        DrawnIndexCounts.push_back(count);
        RealDrawElements(mode, count, type, indices);
    }
};

} // namespace testing_support
