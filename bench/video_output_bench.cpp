// A draw-heavy frame on Mesa's software rasteriser: a clear and thousands of 16 x 16 sprites
// through the renderer's queue, finished on the CPU before the clock stops. The second
// argument tints every n-th sprite differently, so each tint change flushes a short batch.
//
// Beside each frame, on the same context, the floor: the same quads (the clear as one more
// full-screen quad) uploaded with one call and drawn with one call, with the state the renderer
// set at the frame's start. x_floor is the renderer's time over the floor's.
// The floor calls OpenGL directly, through the library's own entry points.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "libretro/gl_functions.h"
#include "libretro/logging.h"
#include "libretro/video_output.h"
#include "tests/support/egl_context.h"

namespace {

using testing_support::EGLTestContext;
using V32::GPUColor;
using V32::GPUQuad;

void DiscardLog(retro_log_level, const char*, ...) {}

// Sprite k of a 40 x 22 grid of 16-pixel cells, sampling a 16 x 16 region of the texture.
GPUQuad Sprite(int k) {
    const float x = static_cast<float>(k % 40 * 16), y = static_cast<float>(k / 40 % 22 * 16);
    const float u = static_cast<float>(k % 64 * 16) / 1024, v = static_cast<float>(k / 64 % 64 * 16) / 1024;
    constexpr float Span = 16.0f / 1024;
    return {{{x, y, u, v},
             {x + 16, y, u + Span, v},
             {x, y + 16, u, v + Span},
             {x + 16, y + 16, u + Span, v + Span}}};
}

// The floor's buffers, filled once: the frame's quads and their indices.
class OneDrawCall {
  public:
    explicit OneDrawCall(const std::vector<GPUQuad>& quads) : Quads(quads) {
        std::vector<uint16_t> indices;
        for (size_t quad = 0; quad < quads.size(); ++quad)
            for (int corner : {0, 1, 2, 1, 2, 3})
                indices.push_back(static_cast<uint16_t>(4 * quad + static_cast<size_t>(corner)));
        IndexCount = static_cast<GLsizei>(indices.size());
        glGenBuffers(1, &VertexBuffer);
        glGenBuffers(1, &IndexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~OneDrawCall() {
        glDeleteBuffers(1, &VertexBuffer);
        glDeleteBuffers(1, &IndexBuffer);
    }
    OneDrawCall(const OneDrawCall&) = delete;
    OneDrawCall& operator=(const OneDrawCall&) = delete;

    // With the renderer's program, texture and blending in place (after its BeginFrame). The
    // renderer's next BeginFrame binds its own buffers again.
    void Draw() const {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        const auto location =
            static_cast<GLuint>(glGetAttribLocation(static_cast<GLuint>(program), "VertexInfo"));
        glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Quads.size() * sizeof(GPUQuad)), Quads.data(),
                     GL_STREAM_DRAW);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
        glDrawElements(GL_TRIANGLES, IndexCount, GL_UNSIGNED_SHORT, nullptr);
    }

  private:
    const std::vector<GPUQuad>& Quads;
    GLuint VertexBuffer = 0, IndexBuffer = 0;
    GLsizei IndexCount = 0;
};

void BM_VideoOutputFrameOfSprites(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    const int tintEvery = static_cast<int>(state.range(1));
    EGLTestContext context;
    veltrano::core::SetLogFunction(DiscardLog);
    veltrano::core::LoadGLFunctions(EGLTestContext::GetProcAddress);
    veltrano::core::VideoOutput video;
    video.SetFramebufferSource(EGLTestContext::CurrentFramebuffer);
    video.InitRendering();
    std::vector<GPUColor> texture(1024 * 1024);
    for (size_t texel = 0; texel < texture.size(); ++texel)
        texture[texel] = {static_cast<uint8_t>(texel), static_cast<uint8_t>(texel >> 10), 128, 255};
    video.LoadTexture(0, texture.data());
    video.SelectTexture(0);

    std::vector<GPUQuad> floorQuads{{{{0, 0, 0, 0}, {640, 0, 1, 0}, {0, 360, 0, 1}, {640, 360, 1, 1}}}};
    for (int k = 0; k < sprites; ++k)
        floorQuads.push_back(Sprite(k));
    const OneDrawCall floor(floorQuads);
    std::chrono::duration<double> floorTime{}, rendererTime{};

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        video.BeginFrame();
        video.ClearScreen({0, 0, 0, 255});
        for (int k = 0; k < sprites; ++k) {
            if (tintEvery > 0 && k % tintEvery == 0)
                video.SetMultiplyColor(k / tintEvery % 2 ? GPUColor{255, 200, 200, 255}
                                                         : GPUColor{255, 255, 255, 255});
            video.AddQuadToQueue(Sprite(k));
        }
        video.RenderQuadQueue();
        context.Finish();
        rendererTime += std::chrono::steady_clock::now() - start;

        state.PauseTiming();
        const auto floorStart = std::chrono::steady_clock::now();
        video.BeginFrame();
        floor.Draw();
        context.Finish();
        floorTime += std::chrono::steady_clock::now() - floorStart;
        state.ResumeTiming();
    }
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(sprites), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["floor_ms"] = 1000 * floorTime.count() / static_cast<double>(state.iterations());
    state.counters["x_floor"] = rendererTime / floorTime;
    video.Destroy();
    veltrano::core::SetLogFunction(nullptr);
}
// 8,000 sprites of 256 pixels: about the console's whole per-frame pixel budget.
BENCHMARK(BM_VideoOutputFrameOfSprites)
    ->ArgNames({"sprites", "tint_every"})
    ->Args({8000, 0})
    ->Args({8000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
