#include "snapshot_checks.h"

#include <cmath>
#include <cstring>

#include "console.h"
#include "snapshot.h"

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

bool RegionIsPlausible(const GPURegion& region) {
    constexpr int32_t lastTexel = Constants::GPUTextureSize - 1;
    return Within(region.MinX, 0, lastTexel) && Within(region.MinY, 0, lastTexel) &&
           Within(region.MaxX, 0, lastTexel) && Within(region.MaxY, 0, lastTexel) &&
           Within(region.HotspotX, -1024, 2047) && Within(region.HotspotY, -1024, 2047);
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
    const size_t regions = Constants::GPURegionsPerTexture * size_t(1 + gpu.LoadedCartridgeTextures);
    for (size_t index = 0; index < regions; ++index)
        if (!RegionIsPlausible(Read<GPURegion>(buffer, BiosRegions + sizeof(GPURegion) * index)))
            return false;
    return true;
}
} // namespace

bool SnapshotValuesArePlausible(const V32Console& console, const uint8_t* buffer) {
    return GamepadsArePlausible(buffer) && SPUIsPlausible(console.SPU, buffer) &&
           GPUIsPlausible(console.GPU, buffer);
}

} // namespace V32
