// The catalog screen's two hot paths: drawing one frame of a 1280 × 720 window with the raster
// engine, and filtering a 10,000-game catalog on a keystroke of the search.
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "navigation/navigation.h"
#include "tests/screens/catalog_games.h"
#include "tests/screens/catalog_scene.h"

namespace {

void CatalogFrame(benchmark::State& state) {
    EnsureApplication();
    testing_support::CatalogScene scene;
    scene.ratings.insert("star-catcher", {4.4, 128, 0});
    scene.statuses.insert("night-garden", {.installed = true});
    scene.state.handleNav(VLTNavDown, {});
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        VLTCatalogPainter::paint(painter, QSizeF(1280, 720), scene.scene(), scene.hits);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(CatalogFrame)->Unit(benchmark::kMillisecond);

void SearchKeystroke(benchmark::State& state) {
    EnsureApplication();
    QList<VLTGame> games = testing_support::MakeGames(10'000);
    for (VLTGame& game : games)
        game.summary = "A small game about " + game.title +
                       " with bright pixel art, chiptune music and a high score kept on the memory card.";
    VLTCatalogState catalog;
    catalog.showGames(games);
    catalog.openSearch();
    catalog.typeInSearch("game 99");
    bool typed = false;
    for (auto _ : state) {
        // One keystroke: a character typed, or taken back.
        catalog.typeInSearch(typed ? "\b" : "9");
        typed = !typed;
        benchmark::DoNotOptimize(catalog.model().games.size());
    }
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
