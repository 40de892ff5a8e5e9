// From launch to the catalog's first drawn frame with a cached catalog of 10,000 games: the
// program under Xvfb parses the cached catalog, builds its window and screen, draws the catalog
// once (the picture VELTRANO_SHOT takes as soon as the event loop runs) and quits. The catalog
// address is a closed loopback port, so the network fetch fails at once and costs nothing.
// Needs an X display (run the benchmarks under xvfb-run).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

std::string CatalogOf(int games) {
    std::string document = "{\"games\":[";
    for (int n = 0; n < games; ++n) {
        if (n > 0) document += ',';
        const std::string id = "game-" + std::to_string(n);
        document +=
            "{\"id\":\"" + id + "\",\"title\":\"Game " + std::to_string(n) +
            "\",\"author\":\"Somebody\",\"genre\":\"Genre " + std::to_string(n % 9) +
            "\",\"description\":\"A small game with bright pixel art and chiptune music.\",\"rom\":\"games/" +
            id + ".v32\",\"sha256\":\"" + std::string(64, 'a') + "\",\"size\":1200000}";
    }
    return document + "]}";
}

void BM_LaunchToCatalogFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    testing_support::TemporaryFolder folder;
    testing_support::WriteFile(folder.File("catalog.json"), CatalogOf(static_cast<int>(state.range(0))));
    const std::string command =
        "env SDL_AUDIODRIVER=dummy VELTRANO_SUPPORT='" + folder.Path().string() + "' XDG_CONFIG_HOME='" +
        folder.File("config") +
        "' VELTRANO_BASE=http://127.0.0.1:9/veltrano/ VELTRANO_DELAY=0 VELTRANO_SHOT='" +
        folder.File("first-frame.png") + "' " VELTRANO_PROGRAM " > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the program failed");
}
BENCHMARK(BM_LaunchToCatalogFrame)
    ->Arg(0)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
