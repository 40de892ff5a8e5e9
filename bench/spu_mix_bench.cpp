// Mixing one frame of sound with all 16 channels playing looping sounds at assorted speeds,
// so that the block crosses loop ends and uses fractional positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/io_ports.h"
#include "core/spu.h"

namespace {

using namespace V32;

// One second of a different tone per channel, looping over its middle.
void PrepareLoopingChannels(V32SPU& spu) {
    constexpr int32_t Length = Constants::SPUSamplingRate;
    for (int32_t k = 0; k < Constants::SPUSoundChannels; ++k) {
        std::vector<SPUSample> samples(Length);
        for (int32_t i = 0; i < Length; ++i) {
            const auto value = static_cast<int16_t>(12'000 * std::sin(0.01 * (k + 1) * i));
            samples[static_cast<size_t>(i)] = SPUSample{value, static_cast<int16_t>(-value)};
        }
        spu.LoadSound(k, std::move(samples));
        SPUSound& sound = spu.Sound(k);
        sound.PlayWithLoop = 1;
        sound.LoopStart = 1'000;
        sound.LoopEnd = 1'000 + 500 * (k + 1);

        SPUChannel& channel = spu.Channels[k];
        channel.AssignedSound = k;
        channel.Speed = 0.5f + 0.25f * static_cast<float>(k);
        spu.PlayChannel(channel);
    }
    spu.LoadedCartridgeSounds = Constants::SPUSoundChannels;
}

void BM_SPUMixSixteenLoopingChannels(benchmark::State& state) {
    V32SPU spu;
    PrepareLoopingChannels(spu);
    for (auto _ : state) {
        spu.UpdateOutputBuffer();
        benchmark::DoNotOptimize(spu.OutputBuffer);
    }
    for (const SPUChannel& channel : spu.Channels)
        if (channel.State != ChannelPlaying) state.SkipWithError("a looping channel stopped");
    state.SetItemsProcessed(state.iterations() * Constants::SPUSamplesPerFrame * Constants::SPUSoundChannels);
}
BENCHMARK(BM_SPUMixSixteenLoopingChannels);

} // namespace
