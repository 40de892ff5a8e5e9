// The player's own costs: the frame task apart from the console, the frame times of a demo
// game under llvmpipe, and how long the program takes from launch to its first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "player/audio_resampler.h"
#include "player/frame_pacing.h"
#include "player/input_latch.h"
#include "player/test_script.h"
#include "tests/libretro/test_frontend.h"
#include "tests/support/temporary_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Everything a frame task does around retro_run, but the drawing: gathering the ports, pacing,
// the port check's questions, the script, the latch and one frame of sound into the ring.
void BM_FrameTaskWithoutTheConsole(benchmark::State& state) {
    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);
    veltrano::host::FramePacer pacer;
    veltrano::host::InputLatch latch;
    veltrano::host::AudioRing ring;
    veltrano::host::AudioResampler resampler;
    veltrano::host::TestScript script("0 press start; 30 release start");
    const std::vector<int16_t> sound(2 * 735, 1000);
    std::array<int16_t, 2 * 512> pulled{};
    double now = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        std::array<uint32_t, 4> masks{};
        for (int port = 0; port < 4; ++port)
            masks[size_t(port)] = VLTPhonePad::buttonsForGamepad(port) & 0xFFF;
        controllers.Update();
        for (const auto& controller : controllers.Controllers())
            masks[size_t(VLTPhonePad::gamepadOfController(controller.Id))] |= controller.Buttons;
        now += 1.0 / 60.0;
        benchmark::DoNotOptimize(pacer.FramesToRun(now));
        benchmark::DoNotOptimize(VLTPhonePad::physicalGamepads());
        script.Run(frame++);
        masks[0] |= script.Held();
        latch.HandOver(masks);
        latch.Poll();
        resampler.Push(sound.data(), 735, 60.0, ring);
        // The audio device drains as fast as it is fed.
        ring.Pull(reinterpret_cast<veltrano::host::StereoFrame*>(pulled.data()), 512);
        ring.Pull(reinterpret_cast<veltrano::host::StereoFrame*>(pulled.data()), 223);
    }
}
BENCHMARK(BM_FrameTaskWithoutTheConsole)->Unit(benchmark::kMicrosecond);

// Ten seconds of the demo game through the core and renderer, as the view runs them.
void BM_StarCatcherFrameTimes(benchmark::State& state) {
    testing_support::TemporaryFolder folder;
    testing_support::TestFrontend frontend;
    frontend.SystemDirectory = folder.Path().string();
    frontend.SaveDirectory = folder.Path().string();
    if (!frontend.Start(VELTRANO_GAMES_FOLDER "/star-catcher.v32"))
        state.SkipWithError("the game did not load");
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int frame = 0; frame < 600; ++frame) {
            // Start on the title screen, then fly left and right.
            frontend.Buttons[0] = frame == 70  ? (1u << 3)
                                  : frame > 80 ? ((frame / 40) % 2 ? 1u << 6 : 1u << 7)
                                               : 0;
            const auto start = Clock::now();
            retro_run();
            frontend.Context.Finish();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    frontend.Stop();
}
BENCHMARK(BM_StarCatcherFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

// From launch to the first presented frame and out again: the program under Xvfb plays one frame
// of the game and exits. Needs an X display (run the benchmarks under xvfb-run).
void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    testing_support::TemporaryFolder folder;
    const std::string command = "env SDL_AUDIODRIVER=dummy VELTRANO_SUPPORT='" + folder.Path().string() +
                                "' VELTRANO_TEST='1 exit' " VELTRANO_PROGRAM " " VELTRANO_GAMES_FOLDER
                                "/star-catcher.v32 > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the program failed");
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
