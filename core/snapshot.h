// State snapshots: everything a running program can observe, as one flat byte image, so that a
// frontend can save and restore a game. What comes from files (ROMs, textures, samples, the
// memory card) is not in it; instead it names the cartridge and BIOS it was taken with, and
// only a console with the same ones loaded accepts it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace V32 {

class V32Console;

namespace SnapshotLayout {
constexpr size_t ROMInfoSize = 84;
constexpr size_t GameInfo = 0;
constexpr size_t BiosInfo = GameInfo + ROMInfoSize;
constexpr size_t RAM = BiosInfo + ROMInfoSize;
constexpr size_t Timer = RAM + 16'777'216;
constexpr size_t RNG = Timer + 16;
constexpr size_t SelectedGamepad = RNG + 4;
constexpr size_t CurrentGamepads = SelectedGamepad + 4;
constexpr size_t ProvidedGamepads = CurrentGamepads + 192;
constexpr size_t CPU = ProvidedGamepads + 192;
constexpr size_t SPURegisters = CPU + 84 + 4; // 4 bytes of alignment follow the CPU
constexpr size_t SPUChannels = SPURegisters + 16;
constexpr size_t BiosSound = SPUChannels + 512;
constexpr size_t CartridgeSounds = BiosSound + 16;
constexpr size_t GPURegisters = CartridgeSounds + 16 * 1024;
constexpr size_t BiosRegions = GPURegisters + 48;
constexpr size_t CartridgeRegions = BiosRegions + 98'304;
constexpr size_t RegionTableSize = 98'304;
static_assert(CartridgeRegions == 16'893'160);

// A sound's four settings as a snapshot holds them: the BIOS sound's, then each cartridge sound's.
struct SoundSettings {
    int32_t Length, PlayWithLoop, LoopStart, LoopEnd;
};
constexpr size_t SoundOffset(int32_t sound) {
    return BiosSound + sizeof(SoundSettings) * size_t(sound + 1);
}
static_assert(SoundOffset(0) == CartridgeSounds);
} // namespace SnapshotLayout

// 16,893,160 bytes plus one region table per loaded cartridge texture.
size_t SnapshotSize(const V32Console& console);

// Writes the snapshot into a buffer of at least SnapshotSize bytes. Bytes the snapshot does
// not use (alignment, unloaded sounds) keep what the buffer held.
bool SaveState(V32Console& console, uint8_t* buffer);

// Restores a snapshot of SnapshotSize bytes. Returns false, changing nothing, when it was taken
// with another cartridge or BIOS or holds values the console could never have produced;
// otherwise re-applies the texture, multiply colour and blending mode through the callbacks.
bool LoadState(V32Console& console, const uint8_t* buffer);

// LoadState without the RAM image: the same checks and the same restore of every device, while
// the console RAM keeps its contents. For callers that restore device state far more often than
// the 16 MiB of RAM changes (the snapshot fuzz target).
bool LoadDeviceState(V32Console& console, const uint8_t* buffer);

} // namespace V32
