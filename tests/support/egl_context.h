// A real OpenGL context for tests and benchmarks, with no window system: Mesa's surfaceless
// EGL platform, a core-profile context of version 3.2 or later made current, and a 640 x 360
// RGBA8 framebuffer object that plays the libretro frontend's framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"

namespace testing_support {

// A picture read back from the framebuffer, top row first.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<V32::GPUColor> Pixels;

    V32::GPUColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

class EGLTestContext {
  public:
    static constexpr int Width = 640;
    static constexpr int Height = 360;

    // Throws std::runtime_error when no context can be made. One context at a time.
    EGLTestContext();
    ~EGLTestContext();
    EGLTestContext(const EGLTestContext&) = delete;
    EGLTestContext& operator=(const EGLTestContext&) = delete;

    // Shaped like the frontend's get-proc-address function (retro_hw_get_proc_address_t).
    using ProcAddress = void (*)();
    static ProcAddress GetProcAddress(const char* name);
    // Shaped like the frontend's get-current-framebuffer function: the framebuffer object of
    // the context that exists now.
    static uintptr_t CurrentFramebuffer();

    // Waits until every command sent so far has finished drawing.
    void Finish() const;
    Picture ReadPixels() const;

  private:
    void* Display = nullptr;
    void* Context = nullptr;
    unsigned Framebuffer = 0;
    unsigned Renderbuffer = 0;
};

} // namespace testing_support
