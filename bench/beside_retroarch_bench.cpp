// The whole player beside RetroArch (Debian's retroarch) running the same core, the same game
// and the same number of frames, both paced at 60 Hz, under the display the benchmarks run on:
// the process's CPU time (user and system, every thread) per frame and its peak memory, read
// from the kernel's accounting of the finished child. RetroArch loads the shared core
// (veltrano_libretro.so) with its frame limiter on (it paces to the core's 60 frames per second
// rather than to a vsync Xvfb never gives), no audio device and no menu; Veltrano plays the
// cartridge from its command line and quits after the frames through its test script.
// Needs an X display (run under xvfb-run) and retroarch installed; skips itself otherwise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace {

constexpr int Frames = 1200;
constexpr const char* Game = VELTRANO_GAMES_FOLDER "/star-catcher.v32";

struct Usage {
    double CpuSeconds = 0;
    double PeakMegabytes = 0;
    bool Ok = false;
};

Usage RunChild(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> arguments;
        for (const std::string& word : command)
            arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return {};
    const auto seconds = [](timeval time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), double(usage.ru_maxrss) / 1024.0,
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void Report(benchmark::State& state, const Usage& usage) {
    if (!usage.Ok) state.SkipWithError("the program failed");
    state.counters["cpu_ms_per_frame"] = usage.CpuSeconds * 1000.0 / Frames;
    state.counters["peak_MiB"] = usage.PeakMegabytes;
}

bool Ready(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return false;
    }
    return true;
}

void BM_VeltranoPlaying(benchmark::State& state) {
    if (!Ready(state)) return;
    testing_support::TemporaryFolder folder;
    for (auto _ : state)
        Report(state,
               RunChild({VELTRANO_PROGRAM, Game},
                        {"SDL_AUDIODRIVER=dummy", "VELTRANO_NO_RELAY=1", "VELTRANO_BASE=http://127.0.0.1:9/",
                         "VELTRANO_SUPPORT=" + folder.File("support"),
                         "XDG_CONFIG_HOME=" + folder.File("config"),
                         "VELTRANO_TEST=" + std::to_string(Frames) + " exit"}));
}
BENCHMARK(BM_VeltranoPlaying)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_RetroArchPlaying(benchmark::State& state) {
    if (!Ready(state)) return;
    if (std::system("command -v retroarch > /dev/null") != 0) {
        state.SkipWithError("retroarch is not installed");
        return;
    }
    testing_support::TemporaryFolder folder;
    std::filesystem::create_directories(folder.File("saves"));
    // Twice the console's picture: a 1280 x 720 window, as Veltrano's, for the same pixels drawn.
    testing_support::WriteFile(folder.File("bench.cfg"), "audio_driver = \"null\"\n"
                                                         "audio_enable = \"false\"\n"
                                                         "vrr_runloop_enable = \"true\"\n"
                                                         "video_vsync = \"true\"\n"
                                                         "menu_driver = \"null\"\n"
                                                         "pause_nonactive = \"false\"\n"
                                                         "video_fullscreen = \"false\"\n"
                                                         "video_scale = \"2.000000\"\n"
                                                         "config_save_on_exit = \"false\"\n"
                                                         "savestate_auto_save = \"false\"\n"
                                                         "savefile_directory = \"" +
                                                             folder.File("saves") + "\"\n");
    for (auto _ : state)
        Report(state,
               RunChild({"retroarch", "--config=" + folder.File("bench.cfg"), "-L", VELTRANO_CORE,
                         "--max-frames=" + std::to_string(Frames), Game},
                        {"XDG_CONFIG_HOME=" + folder.File("config"), "HOME=" + folder.Path().string()}));
}
BENCHMARK(BM_RetroArchPlaying)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
