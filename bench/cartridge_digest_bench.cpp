// The digest check of a downloaded 256 MiB cartridge (read memory-mapped, hashed with OpenSSL),
// and the two SHA-256 implementations at hand on the same bytes in memory: OpenSSL, which the
// check uses, and QCryptographicHash, which it does not because it is several times slower.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <fstream>
#include <random>

#include "catalog/cartridge_digest.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr size_t CartridgeSize = size_t{256} << 20;

const QByteArray& Cartridge() {
    static const QByteArray bytes = [] {
        QByteArray random(CartridgeSize, Qt::Uninitialized);
        std::mt19937_64 generator(7);
        for (qsizetype offset = 0; offset < random.size(); offset += 8) {
            const uint64_t word = generator();
            std::memcpy(random.data() + offset, &word, 8);
        }
        return random;
    }();
    return bytes;
}

void CheckDownloadedCartridge256MiB(benchmark::State& state) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.File("game.v32.part");
    std::ofstream(path, std::ios::binary).write(Cartridge().constData(), Cartridge().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(FileSha256Hex(QString::fromStdString(path)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CartridgeSize));
}
BENCHMARK(CheckDownloadedCartridge256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void Sha256OpenSsl256MiB(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Sha256Hex(Cartridge()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CartridgeSize));
}
BENCHMARK(Sha256OpenSsl256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void Sha256QCryptographicHash256MiB(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(Cartridge(), QCryptographicHash::Sha256));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CartridgeSize));
}
BENCHMARK(Sha256QCryptographicHash256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
