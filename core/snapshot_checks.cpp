#include "core/snapshot_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/snapshot.h"

namespace V32 {

namespace {
using namespace SnapshotLayout;

template <typename T> T Read(const uint8_t* buffer, size_t offset) {
    T value;
    std::memcpy(&value, buffer + offset, sizeof(T));
    return value;
}

bool Within(int32_t value, int32_t minimum, int32_t maximum) {
    return value >= minimum && value <= maximum;
}
bool Within(float value, float minimum, float maximum) {
    return value >= minimum && value <= maximum;
}

bool GamepadsArePlausible(const uint8_t* buffer) {
    return Within(Read<int32_t>(buffer, SelectedGamepad), 0, V32GamepadController::NumberOfGamepads - 1);
}

// Sound lengths must match the samples really loaded; loop points stay inside the sound (an
// empty sound's are -1); volumes, speeds and positions are finite and in their port ranges.
bool SPUIsPlausible(const V32SPU& spu, const uint8_t* buffer) {
    const auto registers = Read<SPURegisterBlock>(buffer, SPURegisters);
    if (!Within(registers.GlobalVolume, 0.0f, 2.0f) ||
        !Within(registers.SelectedSound, -1, spu.LoadedCartridgeSounds - 1) ||
        !Within(registers.SelectedChannel, 0, Constants::SPUSoundChannels - 1))
        return false;
    for (int32_t sound = -1; sound < spu.LoadedCartridgeSounds; ++sound) {
        const auto settings = Read<SoundSettings>(buffer, SoundOffset(sound));
        const int32_t length = static_cast<int32_t>(spu.Sounds[size_t(sound + 1)].Samples.size());
        const int32_t last = std::max(length - 1, 0);
        if (settings.Length != length || !Within(settings.LoopStart, -1, last) ||
            !Within(settings.LoopEnd, -1, last))
            return false;
    }
    for (int channel = 0; channel < Constants::SPUSoundChannels; ++channel) {
        const auto state = Read<SPUChannel>(buffer, SPUChannels + sizeof(SPUChannel) * size_t(channel));
        if (!Within(state.AssignedSound, -1, Constants::SPUMaximumCartridgeSounds - 1) ||
            !Within(state.Volume, 0.0f, 8.0f) || !Within(state.Speed, 0.0f, 128.0f) ||
            !(state.Position >= 0.0 && state.Position < 2147483648.0))
            return false;
    }
    return true;
}

// Every region of the restored tables, without a branch per field: a table is 98 KB and a
// snapshot holds up to 257 of them. A corner is a texel, 0 to 1023, so no corner may have a bit
// set above the tenth; a hotspot lies within -1024 to 2047, 0 to 3071 once shifted by 1024
// (negative values become large as unsigned numbers in both tests).
bool RegionsArePlausible(const uint8_t* buffer, size_t regions) {
    static_assert((Constants::GPUTextureSize & (Constants::GPUTextureSize - 1)) == 0);
    constexpr uint32_t HotspotShift = 1024, HotspotSpan = 3072;
    uint32_t corners = 0, farthestHotspot = 0;
    for (size_t index = 0; index < regions; ++index) {
        const auto region = Read<GPURegion>(buffer, BiosRegions + sizeof(GPURegion) * index);
        corners |= static_cast<uint32_t>(region.MinX | region.MinY | region.MaxX | region.MaxY);
        farthestHotspot = std::max({farthestHotspot, static_cast<uint32_t>(region.HotspotX) + HotspotShift,
                                    static_cast<uint32_t>(region.HotspotY) + HotspotShift});
    }
    return corners < uint32_t(Constants::GPUTextureSize) && farthestHotspot < HotspotSpan;
}

// Registers as the ports clamp them, and every region of the restored tables.
bool GPUIsPlausible(const V32GPU& gpu, const uint8_t* buffer) {
    const auto registers = Read<GPURegisterBlock>(buffer, GPURegisters);
    if (!Within(registers.RemainingPixels, -1, Constants::PixelsPerFrame) ||
        !Within(registers.ActiveBlending, int32_t(BlendingAlpha), int32_t(BlendingSubtract)) ||
        !Within(registers.SelectedTexture, -1, gpu.LoadedCartridgeTextures - 1) ||
        !Within(registers.SelectedRegion, 0, Constants::GPURegionsPerTexture - 1) ||
        !Within(registers.DrawingPointX, -1000, 1640) || !Within(registers.DrawingPointY, -1000, 1360) ||
        !Within(registers.DrawingScaleX, -1024.0f, 1024.0f) ||
        !Within(registers.DrawingScaleY, -1024.0f, 1024.0f) ||
        !Within(registers.DrawingAngle, -1024.0f, 1024.0f))
        return false;
    return RegionsArePlausible(buffer,
                               Constants::GPURegionsPerTexture * size_t(1 + gpu.LoadedCartridgeTextures));
}
} // namespace

bool SnapshotValuesArePlausible(const V32Console& console, const uint8_t* buffer) {
    return GamepadsArePlausible(buffer) && SPUIsPlausible(console.SPU, buffer) &&
           GPUIsPlausible(console.GPU, buffer);
}

} // namespace V32
