// Whole frames through the libretro entry points on Mesa llvmpipe, as a frontend runs them:
// a cartridge that keeps the CPU busy for the whole frame, and one that spends the GPU's
// pixel budget on small sprites.
#include <benchmark/benchmark.h>

#include "tests/libretro/test_frontend.h"
#include "tests/support/temporary_folder.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace {

constexpr const char* CPUBoundProgram = R"(
frame:
    MOV R0, 0
loop:
    IADD R0, 1
    MOV [R0+0x1000], R0
    ILT R1, 0                ; R1 stays 0: never taken
    JT R1, frame
    JMP loop
)";

// 8,100 draws of a 16 x 16 region per frame, spread over the screen.
constexpr const char* DrawHeavyProgram = R"(
    OUT GPU_SelectedTexture, 0
    OUT GPU_RegionMaxX, 15
    OUT GPU_RegionMaxY, 15
frame:
    OUT GPU_Command, GPU_ClearScreen
    MOV R0, 0
draw:
    MOV R1, R0
    IMOD R1, 600
    OUT GPU_DrawingPointX, R1
    MOV R1, R0
    IDIV R1, 23
    IMOD R1, 340
    OUT GPU_DrawingPointY, R1
    OUT GPU_Command, GPU_DrawRegion
    IADD R0, 1
    MOV R2, R0
    ILT R2, 8100
    JT R2, draw
    WAIT
    JMP frame
)";

void RunFrames(benchmark::State& state, const char* program) {
    testing_support::TemporaryFolder folder;
    v32asm::RomContents contents{.program = v32asm::assemble(program), .title = "Frame benchmark"};
    contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{200, 100, 50, 255})});
    const auto rom = v32asm::packCartridge(contents);
    testing_support::WriteFile(folder.File("bench.v32"), std::string(rom.begin(), rom.end()));

    testing_support::TestFrontend frontend;
    frontend.SystemDirectory = folder.Path().string();
    frontend.SaveDirectory = folder.Path().string();
    if (!frontend.Start(folder.File("bench.v32").c_str()))
        state.SkipWithError("the core refused the cartridge");
    frontend.RunFrames(60); // past the BIOS start-up
    for (auto _ : state) {
        retro_run();
        frontend.Context.Finish();
    }
    frontend.Stop();
}

void BM_RetroRunCPUBound(benchmark::State& state) {
    RunFrames(state, CPUBoundProgram);
}
BENCHMARK(BM_RetroRunCPUBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RetroRunDrawHeavy(benchmark::State& state) {
    RunFrames(state, DrawHeavyProgram);
}
BENCHMARK(BM_RetroRunDrawHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
