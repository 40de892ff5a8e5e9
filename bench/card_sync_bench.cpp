// Memory-card sync against a real veltrano-hub on loopback, with a full 1 MiB card: compressing and
// uploading it, downloading, checking and installing it, and the time syncBefore adds to a game's
// start when the server answers at once.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/bench_application.h"
#include "catalog/cartridge_digest.h"
#include "online/account.h"
#include "online/card_codec.h"
#include "online/cards.h"
#include "tests/support/configure.h"
#include "tests/support/hub_server.h"

namespace {

// A card file of full size (1 MiB of card memory after the signature). `filled` false: a played
// card, 16 KiB of saved data and the rest still zero; true: every byte used by noise-like data, the
// worst case for compression.
QByteArray PlayedCard(char seed, bool filled = false) {
    QByteArray card = "V32-MEMC" + QByteArray(1048576, '\0');
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u;
    for (qsizetype i = 8; i < (filled ? card.size() : 8 + 16384); ++i) {
        noise = noise * 1664525u + 1013904223u;
        card[i] = static_cast<char>(noise >> 24);
    }
    return card;
}

void RunUntil(const bool& done) {
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void Sync(void (*sync)(const VLTGame&, VLTCards::Done), const VLTGame& game) {
    bool done = false;
    sync(game, [&] { done = true; });
    RunUntil(done);
}

// One hub and one signed-in player for all card benchmarks.
struct CardBench {
    CardBench() {
        EnsureApplication();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        hub = std::make_unique<testing_support::HubServer>();
        hub->useInThisProcess();
        Configure([&](VLTConfiguration& c) {
            c.support = QString::fromStdString(support.File("support"));
            c.account = QString::fromStdString(support.File("account.json"));
        });
        hub->signUp("bench@example.org", "correct horse");
        bool done = false;
        VLTAccount::signInEmail("bench@example.org", "correct horse", [&](auto) { done = true; });
        RunUntil(done);
        VLTAccount::accessToken([&](std::optional<QString> given) { token = given.value_or(""); });
        game.gameId = "bench";
    }
    void WriteLocal(const QByteArray& card) {
        QFile file(VLTCards::path(game));
        file.open(QIODevice::WriteOnly);
        file.write(card);
    }

    testing_support::TemporaryFolder support;
    std::unique_ptr<testing_support::HubServer> hub;
    QString token;
    VLTGame game;
};

CardBench& Bench() {
    static CardBench bench;
    return bench;
}

void BM_CardCompressAndUpload(benchmark::State& state) {
    CardBench& bench = Bench();
    bench.WriteLocal(PlayedCard('u', state.range(0)));
    for (auto _ : state) {
        bool done = false;
        VLTCards::upload(bench.game, bench.token, [&] { done = true; });
        RunUntil(done);
    }
    if (!VLTCards::synced(bench.game)) state.SkipWithError("the card was not stored");
}
BENCHMARK(BM_CardCompressAndUpload)
    ->ArgName("filled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CardDownloadCheckAndInstall(benchmark::State& state) {
    CardBench& bench = Bench();
    const QByteArray server = PlayedCard('s', state.range(0)), local = PlayedCard('l');
    bench.WriteLocal(server);
    Sync(VLTCards::syncAfter, bench.game);
    for (auto _ : state) {
        state.PauseTiming();
        // A local card without changes of its own, so the server's card replaces it.
        bench.WriteLocal(local);
        VLTCards::markSynced(bench.game, Sha256Hex(local), std::nullopt);
        state.ResumeTiming();
        Sync(VLTCards::syncBefore, bench.game);
    }
    if (!VLTCards::synced(bench.game)) state.SkipWithError("the server's card was not installed");
}
BENCHMARK(BM_CardDownloadCheckAndInstall)
    ->ArgName("filled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The usual start of a game: the server holds the same card as this computer.
void BM_SyncBeforeGameStart(benchmark::State& state) {
    CardBench& bench = Bench();
    bench.WriteLocal(PlayedCard('g'));
    Sync(VLTCards::syncAfter, bench.game);
    for (auto _ : state)
        Sync(VLTCards::syncBefore, bench.game);
}
BENCHMARK(BM_SyncBeforeGameStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CardCompress(benchmark::State& state) {
    const QByteArray card = PlayedCard('c', state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(VLTCardCodec::Compress(card));
    state.SetBytesProcessed(state.iterations() * card.size());
}
BENCHMARK(BM_CardCompress)->ArgName("filled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CardDecompress(benchmark::State& state) {
    const QByteArray body = *VLTCardCodec::Compress(PlayedCard('d', state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(VLTCardCodec::Decompress(body));
    state.SetBytesProcessed(state.iterations() * 1048584);
}
BENCHMARK(BM_CardDecompress)->ArgName("filled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
