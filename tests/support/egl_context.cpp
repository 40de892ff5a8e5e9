/*
 * Builds an off-screen OpenGL context for tests: one process-wide surfaceless Mesa display, a 3.2
 * core context made current on it, and a 640 × 360 RGBA8 framebuffer object that plays the
 * frontend's framebuffer. The static functions hand out GL entry points and the framebuffer of the
 * live context. ReadPixels copies the framebuffer back, top row first.
 */
#include "tests/support/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

// Set by the constructor and reset by the destructor, so that the static CurrentFramebuffer can
// answer for the one live context.
GLuint ActiveFramebuffer = 0;

// Adds the EGL error code, in hex, to the message naming the failed step.
[[noreturn]] void Fail(const std::string& step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    throw std::runtime_error("EGL test context: " + step + " failed (" + code + ")");
}

// One display for the whole process, never terminated: terminating unloads Mesa's driver, and
// the leak checker can then no longer name the library that still held memory at exit.
EGLDisplay OpenDisplay() {
    // Made once per process on first use, and every later context reuses the same display.
    static const EGLDisplay display = [] {
        // Pictures must not depend on the machine: a GPU driver may round blending differently
        // from Mesa's software rasteriser, which is what CI has.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) Fail("finding eglGetPlatformDisplayEXT");
        // The surfaceless platform needs no window system, so no surface is created and drawing
        // goes to the framebuffer object below.
        EGLDisplay opened = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (opened == EGL_NO_DISPLAY || !eglInitialize(opened, nullptr, nullptr)) Fail("opening the display");
        return opened;
    }();
    return display;
}

} // namespace

EGLTestContext::EGLTestContext() {
    EGLDisplay display = OpenDisplay();
    Display = display;
    // Desktop OpenGL rather than OpenGL ES must be bound before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API)) Fail("choosing OpenGL");

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs == 0)
        Fail("choosing a config");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        2,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    Context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (Context == EGL_NO_CONTEXT) Fail("creating a 3.2 core context");
    // Made current with no surfaces, so nothing can be drawn until a framebuffer object is bound.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context)) Fail("making the context current");

    glGenRenderbuffers(1, &Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("EGL test context: the framebuffer object is incomplete");
    // Clears to transparent black so that a read before any drawing has known contents.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ActiveFramebuffer = Framebuffer;
}

// The GL objects are deleted while the context is still current, before it is released and
// destroyed.
EGLTestContext::~EGLTestContext() {
    glDeleteFramebuffers(1, &Framebuffer);
    glDeleteRenderbuffers(1, &Renderbuffer);
    ActiveFramebuffer = 0;
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(Display, Context);
}

EGLTestContext::ProcAddress EGLTestContext::GetProcAddress(const char* name) {
    return eglGetProcAddress(name);
}

uintptr_t EGLTestContext::CurrentFramebuffer() {
    return ActiveFramebuffer;
}

void EGLTestContext::Finish() const {
    glFinish();
}

Picture EGLTestContext::ReadPixels() const {
    Picture picture{Width, Height, std::vector<V32::GPUColor>(static_cast<size_t>(Width * Height))};
    std::vector<V32::GPUColor> bottomUp(picture.Pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer);
    // Each row of 640 four-byte pixels is 2560 bytes, a multiple of 4, so no padding falls between
    // rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Reads the bottom row first into a scratch buffer. The loop below then copies GL row 359 to
    // picture row 0, row 358 to row 1, and so on.
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's row 0 is the bottom of the picture.
    for (int row = 0; row < Height; ++row)
        std::copy_n(bottomUp.begin() + (Height - 1 - row) * Width, Width,
                    picture.Pixels.begin() + row * Width);
    return picture;
}

} // namespace testing_support
