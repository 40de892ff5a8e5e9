// Parsing a published catalog of 10,000 games, the size a grown catalog could reach: the screen
// parses the cached document at launch and the fetched one right after, on the main thread.
#include <benchmark/benchmark.h>

#include "catalog/game.h"

namespace {

QByteArray LargeCatalog(int games) {
    QByteArray document = "{\"games\":[";
    for (int index = 0; index < games; ++index) {
        const QByteArray id = "game-" + QByteArray::number(index);
        const bool zipped = index % 3 == 0;
        document +=
            (index ? "," : "") + QByteArray("{\"id\":\"") + id + "\",\"title\":\"Game number " +
            QByteArray::number(index) +
            "\",\"author\":\"Some Author\",\"genre\":\"Arcade\",\"version\":\"1.2.3\","
            "\"description\":\"A short paragraph about the game, what it is and why it is fun to "
            "play on a rainy afternoon with friends.\",\"controls\":\"Arrows move, A jumps, B fires.\","
            "\"year\":2026,\"size\":1048576,"
            "\"sha256\":\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\","
            "\"kofi\":\"author\",\"input\":[\"gamepad\",\"tv_remote\"]," +
            (zipped ? "\"download\":\"packages/" + id + ".zip\",\"download_size\":524288,"
                    : "\"rom\":\"roms/" + id + ".v32\",") +
            "\"cover\":\"art/" + id + "/cover.png\",\"screenshots\":[\"art/" + id + "/1.png\",\"art/" + id +
            "/2.png\",\"art/" + id + "/3.png\"]}";
    }
    return document + "]}";
}

void BM_ParseCatalog10000Games(benchmark::State& state) {
    const QByteArray document = LargeCatalog(10'000);
    for (auto _ : state) {
        auto games = VLTGame::parse(document, "https://example.org/veltrano/");
        if (!games || games->size() != 10'000) state.SkipWithError("the catalog did not parse whole");
        // Freeing the 10,000 games is the next catalog's business, not this parse's.
        state.PauseTiming();
        games.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["document MB"] = static_cast<double>(document.size()) / 1e6;
}
BENCHMARK(BM_ParseCatalog10000Games)->Unit(benchmark::kMillisecond);

} // namespace
