// An SPU driven through its ports, with helpers to load sounds, start channels and mix.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/spu.h"
#include "tests/core/port_test.h"

namespace V32::Testing {

class SPUTest : public PortTest<V32SPU> {
  protected:
    SPUTest() : PortTest(spu) {}

    // Cartridge sound `id` whose sample i holds value(i) on both sides.
    void LoadCartridgeSound(int32_t id, std::vector<int16_t> values) {
        std::vector<SPUSample> samples;
        for (int16_t value : values)
            samples.push_back({value, value});
        spu.LoadSound(id, std::move(samples));
        spu.LoadedCartridgeSounds = std::max(spu.LoadedCartridgeSounds, id + 1);
    }
    void LoadRamp(int32_t id, int16_t length) {
        std::vector<int16_t> values(static_cast<size_t>(length));
        std::iota(values.begin(), values.end(), int16_t{0});
        LoadCartridgeSound(id, values);
    }

    // Starts `channel` on `sound` at gain 1.0 unless told otherwise.
    void Play(int32_t channel, int32_t sound, float volume = 1.0f, float speed = 1.0f) {
        Write(SPUSelectedChannel, channel);
        Write(SPUChannelAssignedSound, sound);
        WriteFloat(SPUChannelVolume, volume);
        WriteFloat(SPUChannelSpeed, speed);
        Write(SPUCommand, SPUCommandPlaySelectedChannel);
    }

    // The left side of the next rendered block.
    std::vector<int16_t> MixLeft() {
        spu.UpdateOutputBuffer();
        std::vector<int16_t> left;
        for (const SPUSample& sample : spu.OutputBuffer.Samples)
            left.push_back(sample.LeftSample);
        return left;
    }

    int32_t State(int32_t channel) { return spu.Channels[channel].State; }

    V32SPU spu;
};

} // namespace V32::Testing
