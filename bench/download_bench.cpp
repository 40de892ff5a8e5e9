// A 512 MiB game downloaded from nginx on loopback, beside curl fetching the same file: to
// /dev/null, the yardstick for the download's own network path (Qt's network thread, the
// hand-over of every block to the main thread); to a file that is then flushed, the yardstick for
// the whole transfer, which on a slow disk is bound by the disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_application.h"
#include "catalog/cartridge_digest.h"
#include "catalog/download.h"
#include "catalog/library.h"
#include "tests/support/configure.h"
#include "tests/support/nginx_server.h"

namespace {

constexpr qint64 FileSize = qint64{512} << 20;

// The served folder with the game file (pseudo-random bytes: nothing on the way can compress
// them) and nginx over it, made once per run.
struct Site {
    Site() {
        std::ofstream file(Folder.File("game.v32"), std::ios::binary);
        std::vector<uint64_t> block(1 << 17);
        uint64_t noise = 88172645463325252ull;
        for (qint64 written = 0; written < FileSize; written += static_cast<qint64>(block.size() * 8)) {
            for (uint64_t& word : block) {
                noise ^= noise << 13;
                noise ^= noise >> 7;
                noise ^= noise << 17;
                word = noise;
            }
            file.write(reinterpret_cast<const char*>(block.data()),
                       static_cast<std::streamsize>(block.size() * 8));
        }
        file.close();
        Digest = FileSha256Hex(QString::fromStdString(Folder.File("game.v32"))).value_or(QString());
        Server = std::make_unique<testing_support::NginxServer>(Folder.Path().string());
    }

    testing_support::TemporaryFolder Folder;
    QString Digest;
    std::unique_ptr<testing_support::NginxServer> Server;
};

const Site& TheSite() {
    static const Site site;
    return site;
}

// Runs downloads of the site's file until the benchmark has its iterations. The time of one is
// up to the start of the check (everything arrived and flushed); the whole run is a counter.
// With `toDevNull` the partial file is a link to /dev/null: only the network path is measured,
// as curl's is below, and the check then fails as it must.
void RunDownloads(benchmark::State& state, bool toDevNull) {
    EnsureApplication();
    const Site& site = TheSite();
    testing_support::TemporaryFolder support;
    Configure([&](VLTConfiguration& c) { c.support = QString::fromStdString(support.Path().string()); });
    VLTGame game;
    game.gameId = "bench";
    game.sha256 = site.Digest;
    game.downloadUrl = QString::fromStdString(site.Server->Url("game.v32"));
    game.downloadSize = FileSize;
    double wholeSeconds = 0;
    for (auto _ : state) {
        VLTLibrary::remove(game);
        if (toDevNull) std::filesystem::create_symlink("/dev/null", VLTLibrary::partPath(game).toStdString());
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 transferNs = 0;
        std::optional<QString> message;
        const VLTDownload* current = nullptr;
        VLTDownload download(
            game,
            [&] {
                if (current->checking()) transferNs = clock.nsecsElapsed();
            },
            [&](std::optional<QString> result) {
                message = std::move(result);
                loop.quit();
            });
        current = &download;
        clock.start();
        download.start();
        loop.exec();
        wholeSeconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (message.has_value() != toDevNull || current->done() != FileSize) {
            state.SkipWithError(("download failed: " + message.value_or("installed").toStdString()).c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(transferNs) / 1e9);
    }
    VLTLibrary::remove(game);
    state.SetBytesProcessed(state.iterations() * FileSize);
    // Through /dev/null there is nothing to check: the figure would mean nothing.
    if (!toDevNull)
        state.counters["with_check_MB/s"] =
            benchmark::Counter(static_cast<double>(state.iterations() * FileSize) / 1e6 / wholeSeconds);
}

// What the user gets: the file written to disk and flushed, then checked and installed.
void DownloadLoopback512MiB(benchmark::State& state) {
    RunDownloads(state, false);
}
BENCHMARK(DownloadLoopback512MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void DownloadToDevNull512MiB(benchmark::State& state) {
    RunDownloads(state, true);
}
BENCHMARK(DownloadToDevNull512MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void RunCurl(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void CurlLoopback512MiB(benchmark::State& state) {
    RunCurl(state, "curl -s -f -o /dev/null '" + TheSite().Server->Url("game.v32") + "'");
}
// Real time: the work happens in a child process, outside this one's CPU time.
BENCHMARK(CurlLoopback512MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same disk work as the download: curl writes the file, then it is flushed.
void CurlToFile512MiB(benchmark::State& state) {
    testing_support::TemporaryFolder folder;
    const std::string file = folder.File("game.v32");
    RunCurl(state, "curl -s -f -o '" + file + "' '" + TheSite().Server->Url("game.v32") + "' && sync '" +
                       file + "'");
}
BENCHMARK(CurlToFile512MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
