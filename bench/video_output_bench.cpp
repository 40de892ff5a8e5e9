// A draw-heavy frame on Mesa's software rasteriser: a clear and thousands of 16 x 16 sprites
// through the renderer's queue, finished on the CPU before the clock stops. The second
// argument tints every n-th sprite differently, so each tint change flushes a short batch.
#include <benchmark/benchmark.h>

#include <vector>

#include "egl_context.h"
#include "gl_functions.h"
#include "logging.h"
#include "video_output.h"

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

    for (auto _ : state) {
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
    }
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(sprites), benchmark::Counter::kIsIterationInvariantRate);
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
