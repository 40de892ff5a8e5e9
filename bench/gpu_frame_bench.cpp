// A GPU-heavy frame: small draws written through the ports, as a program would, until the
// pixel budget runs out. The renderer is a counter, so this measures the GPU device alone.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <utility>

#include "core/callbacks.h"
#include "core/gpu.h"

namespace {

using namespace V32;

int64_t DrawnQuads = 0;

void Write(V32GPU& gpu, int32_t port, V32Word value) {
    if (!gpu.WritePort(port, value)) throw std::logic_error("GPU port write refused");
}

// Draws 16 x 16 sprites from texture 0 across the screen with the given command.
void BM_GPUFrameOfSmallDraws(benchmark::State& state) {
    Callbacks::DrawQuad = [](GPUQuad&) { ++DrawnQuads; };
    V32GPU gpu;
    gpu.Reset();
    gpu.InsertCartridgeTextures(1);
    Write(gpu, GPUSelectedTexture, V32Word::FromInteger(0));
    for (const auto& [port, value] : {std::pair{GPURegionMinX, 32},
                                      {GPURegionMinY, 48},
                                      {GPURegionMaxX, 47},
                                      {GPURegionMaxY, 63},
                                      {GPURegionHotspotX, 40},
                                      {GPURegionHotspotY, 56}})
        Write(gpu, port, V32Word::FromInteger(value));
    Write(gpu, GPUDrawingScaleX, V32Word::FromFloat(1.5f));
    Write(gpu, GPUDrawingScaleY, V32Word::FromFloat(-1.5f));
    Write(gpu, GPUDrawingAngle, V32Word::FromFloat(0.3f));
    const V32Word command = V32Word::FromInteger(static_cast<int32_t>(state.range(0)));

    DrawnQuads = 0;
    for (auto _ : state) {
        gpu.ChangeFrame();
        for (int32_t sprite = 0; gpu.Registers.RemainingPixels >= 0; ++sprite) {
            Write(gpu, GPUDrawingPointX, V32Word::FromInteger(sprite % 40 * 16));
            Write(gpu, GPUDrawingPointY, V32Word::FromInteger(sprite / 40 % 22 * 16));
            Write(gpu, GPUCommand, command);
        }
    }
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(DrawnQuads), benchmark::Counter::kAvgIterations);
    Callbacks::InstallDefaults();
}
BENCHMARK(BM_GPUFrameOfSmallDraws)
    ->ArgName("command")
    ->Arg(GPUCommandDrawRegion)
    ->Arg(GPUCommandDrawRegionRotozoomed);

} // namespace
