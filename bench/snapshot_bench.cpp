// Saving and loading the largest snapshot (256 cartridge textures, 42 MB), beside a plain copy
// of the same number of bytes: a snapshot is mostly block copies, so the copy is its floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/snapshot.h"
#include "v32asm/testing.h"

namespace {

// Builds a console holding a cartridge of 256 one-texel textures and a HLT BIOS, then saves it
// once, so the load benchmark starts from a snapshot this same console produced.
struct LargestSnapshot {
    V32::V32Console Console;
    std::vector<uint8_t> Buffer;

    LargestSnapshot() {
        v32asm::RomContents cartridge{.program = v32asm::assemble("WAIT"), .title = "Snapshot benchmark"};
        cartridge.textures.assign(256, {1, 1, {V32::GPUColor{}}});
        auto stream = v32asm::romStream(v32asm::packCartridge(cartridge));
        Console.LoadCartridgeData(stream);
        auto bios = v32asm::romStream(v32asm::biosFromSource("HLT"));
        Console.LoadBiosData(bios);
        // SaveState takes only a pointer, so the buffer must already be SnapshotSize bytes before
        // any save.
        Buffer.resize(V32::SnapshotSize(Console));
        V32::SaveState(Console, Buffer.data());
    }
};

void BM_SnapshotSave(benchmark::State& state) {
    LargestSnapshot snapshot;
    for (auto _ : state) {
        V32::SaveState(snapshot.Console, snapshot.Buffer.data());
        // Tells the optimiser the buffer's contents are observed, so the save cannot be dropped as
        // dead work.
        benchmark::ClobberMemory();
    }
    // Bytes per second over the same byte count as the plain copy, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(snapshot.Buffer.size()));
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);

void BM_SnapshotLoad(benchmark::State& state) {
    LargestSnapshot snapshot;
    // Each pass reloads the snapshot saved in the constructor into the console that produced it; a
    // refusal marks the whole run as failed.
    for (auto _ : state)
        if (!V32::LoadState(snapshot.Console, snapshot.Buffer.data()))
            state.SkipWithError("snapshot refused");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(snapshot.Buffer.size()));
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMillisecond);

// The floor: one memcpy of exactly the snapshot's size, its writes kept observable the same way.
void BM_CopyOfSnapshotSize(benchmark::State& state) {
    LargestSnapshot snapshot;
    std::vector<uint8_t> copy(snapshot.Buffer.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), snapshot.Buffer.data(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}
BENCHMARK(BM_CopyOfSnapshotSize)->Unit(benchmark::kMillisecond);

} // namespace
