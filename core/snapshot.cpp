/*
 * Writes and restores the flat snapshot image whose offsets SnapshotLayout fixes. Saving stamps
 * the cartridge and BIOS identities, then copies CPU, GPU, SPU, gamepad, timer, RNG and RAM state
 * to their offsets. Loading compares both identity blocks byte for byte and runs the plausibility
 * checks before touching any device, so a refused snapshot changes nothing. The sound and region
 * sections cover only as many entries as the console has loaded when saving or loading.
 */
#include "core/snapshot.h"

#include <cstring>

#include "core/callbacks.h"
#include "core/console.h"
#include "core/snapshot_checks.h"

namespace V32 {

namespace {
using namespace SnapshotLayout;

// The identity record that is compared byte for byte: 64 title bytes plus five 4-byte numbers, 84
// bytes with no padding.
struct ROMInfo {
    char Title[64];
    int32_t ROMVersion, ROMRevision, ProgramROMSize, NumberOfTextures, NumberOfSounds;
};
static_assert(sizeof(ROMInfo) == ROMInfoSize);

ROMInfo MakeInfo(const std::string& title, int32_t version, int32_t revision, int32_t programSize,
                 int32_t textures, int32_t sounds) {
    // Zero-filling matters because the comparison covers all 64 title bytes. Bytes past a short
    // title must match too, and the last byte always stays a terminator.
    ROMInfo info{};
    // A title longer than 63 characters is cut, so two titles that differ only after that point
    // compare equal.
    std::memcpy(info.Title, title.data(), std::min<size_t>(title.size(), 63));
    info.ROMVersion = version;
    info.ROMRevision = revision;
    info.ProgramROMSize = programSize;
    info.NumberOfTextures = textures;
    info.NumberOfSounds = sounds;
    return info;
}

ROMInfo CartridgeIdentity(const V32Console& console) {
    const V32CartridgeController& cartridge = console.CartridgeController;
    return MakeInfo(cartridge.CartridgeTitle, cartridge.ROMVersion, cartridge.ROMRevision, cartridge.Size(),
                    cartridge.NumberOfTextures, cartridge.NumberOfSounds);
}

// A BIOS always holds one texture and one sound.
ROMInfo BiosIdentity(const V32Console& console) {
    // The BIOS program ROM's size takes the place of the cartridge size.
    return MakeInfo(console.BiosTitle, console.BiosVersion, console.BiosRevision,
                    console.BiosProgramROM.Size(), 1, 1);
}

// The CPU's registers in snapshot order.
struct CPUState {
    V32Word Registers[16];
    int32_t InstructionPointer;
    V32Word Instruction, ImmediateValue;
    int32_t Halted, Waiting;
};
// With 18 words and three int32 fields adding up to 84 bytes, each V32Word is 4 bytes. The layout
// leaves 4 alignment bytes after this block.
static_assert(sizeof(CPUState) == 84);

// memcpy lets values sit at any offset in the byte buffer, whatever their alignment.
template <typename T> void Put(uint8_t* buffer, size_t offset, const T& value) {
    std::memcpy(buffer + offset, &value, sizeof(T));
}

template <typename T> void Get(const uint8_t* buffer, size_t offset, T& value) {
    std::memcpy(&value, buffer + offset, sizeof(T));
}

void SaveSPUState(V32SPU& spu, uint8_t* buffer) {
    Put(buffer, SPURegisters, spu.Registers);
    Put(buffer, SPUChannels, spu.Channels);
    // The BIOS sound, then only the loaded cartridge sounds.
    for (int32_t id = -1; id < spu.LoadedCartridgeSounds; ++id) {
        // Slot n + 1 after BiosSound holds sound n. For example, with 3 cartridge sounds, ids -1
        // to 2 fill the 64 bytes starting at BiosSound. Slots for unloaded sounds are not written.
        const SPUSound& sound = spu.Sound(id);
        Put(buffer, SoundOffset(id),
            SoundSettings{sound.Length, sound.PlayWithLoop, sound.LoopStart, sound.LoopEnd});
    }
}

void LoadSPUState(V32SPU& spu, const uint8_t* buffer) {
    Get(buffer, SPURegisters, spu.Registers);
    Get(buffer, SPUChannels, spu.Channels);
    for (int32_t id = -1; id < spu.LoadedCartridgeSounds; ++id) {
        SoundSettings settings;
        Get(buffer, SoundOffset(id), settings);
        // Only the four settings are restored. The samples already loaded stay as they are.
        SPUSound& sound = spu.Sound(id);
        sound.Length = settings.Length;
        sound.PlayWithLoop = settings.PlayWithLoop;
        sound.LoopStart = settings.LoopStart;
        sound.LoopEnd = settings.LoopEnd;
    }
    // Writing the selection ports again re-runs their acceptance rules on the restored values.
    spu.WritePort(SPUSelectedSound, V32Word::FromInteger(spu.Registers.SelectedSound));
    spu.WritePort(SPUSelectedChannel, V32Word::FromInteger(spu.Registers.SelectedChannel));
    // Repoints both selection pointers at the restored registers. The Get calls above changed the
    // registers without moving the pointers.
    spu.UpdateSelection();
}

void SaveGPUState(const V32GPU& gpu, uint8_t* buffer) {
    Put(buffer, GPURegisters, gpu.Registers);
    // Copies the BIOS table plus one table per loaded cartridge texture. With 2 textures that is 3
    // × 98,304 = 294,912 bytes from BiosRegions.
    std::memcpy(buffer + BiosRegions, gpu.Textures.data(),
                RegionTableSize * size_t(1 + gpu.LoadedCartridgeTextures));
}

void LoadGPUState(V32GPU& gpu, const uint8_t* buffer) {
    Get(buffer, GPURegisters, gpu.Registers);
    std::memcpy(gpu.Textures.data(), buffer + BiosRegions,
                RegionTableSize * size_t(1 + gpu.LoadedCartridgeTextures));
    // Runs only after both the registers and the region tables are in place.
    gpu.UpdateSelection();
}

// Copies field by field into CPUState, so the snapshot bytes keep CPUState's order whatever
// V32CPU's own layout is.
void SaveCPUState(const V32CPU& cpu, uint8_t* buffer) {
    CPUState state{};
    std::copy(std::begin(cpu.Registers), std::end(cpu.Registers), state.Registers);
    state.InstructionPointer = cpu.InstructionPointer;
    state.Instruction = cpu.Instruction;
    state.ImmediateValue = cpu.ImmediateValue;
    state.Halted = cpu.Halted;
    state.Waiting = cpu.Waiting;
    Put(buffer, CPU, state);
}

void LoadCPUState(V32CPU& cpu, const uint8_t* buffer) {
    CPUState state;
    Get(buffer, CPU, state);
    std::copy(std::begin(state.Registers), std::end(state.Registers), cpu.Registers);
    cpu.InstructionPointer = state.InstructionPointer;
    cpu.Instruction = state.Instruction;
    cpu.ImmediateValue = state.ImmediateValue;
    cpu.Halted = state.Halted;
    cpu.Waiting = state.Waiting;
}

void SaveGamepadControllerState(const V32GamepadController& gamepads, uint8_t* buffer) {
    Put(buffer, SelectedGamepad, gamepads.SelectedGamepad);
    Put(buffer, CurrentGamepads, gamepads.RealTimeGamepadStates);
    Put(buffer, ProvidedGamepads, gamepads.ProvidedGamepadStates);
}

void LoadGamepadControllerState(V32GamepadController& gamepads, const uint8_t* buffer) {
    Get(buffer, SelectedGamepad, gamepads.SelectedGamepad);
    Get(buffer, CurrentGamepads, gamepads.RealTimeGamepadStates);
    Get(buffer, ProvidedGamepads, gamepads.ProvidedGamepadStates);
}

// 16 bytes, filling the span from Timer to RNG.
struct TimerState {
    uint32_t CurrentDate;
    int32_t CurrentTime, FrameCounter, CycleCounter;
};

void SaveOtherConsoleState(const V32Console& console, uint8_t* buffer) {
    const V32Timer& timer = console.Timer;
    Put(buffer, Timer,
        TimerState{timer.CurrentDate, timer.CurrentTime, timer.FrameCounter, timer.CycleCounter});
    Put(buffer, RNG, console.RNG.CurrentValue);
    // The whole RAM, 16,777,216 bytes in the layout.
    std::memcpy(buffer + RAM, console.RAM.Words(), sizeof(V32Word) * size_t(Constants::RAMSize));
}

// The timer and the RNG; the RAM image is copied by LoadState alone.
void LoadOtherConsoleState(V32Console& console, const uint8_t* buffer) {
    TimerState timer;
    Get(buffer, Timer, timer);
    console.Timer.CurrentDate = timer.CurrentDate;
    console.Timer.CurrentTime = timer.CurrentTime;
    console.Timer.FrameCounter = timer.FrameCounter;
    console.Timer.CycleCounter = timer.CycleCounter;
    Get(buffer, RNG, console.RNG.CurrentValue);
}
} // namespace

// For example, 10 cartridge textures give 16,893,160 + 983,040 = 17,876,200 bytes.
size_t SnapshotSize(const V32Console& console) {
    return CartridgeRegions + RegionTableSize * size_t(console.GPU.LoadedCartridgeTextures);
}

// Each part writes at its own fixed offset, so the order of these calls does not matter. The
// result is always true.
bool SaveState(V32Console& console, uint8_t* buffer) {
    Put(buffer, GameInfo, CartridgeIdentity(console));
    Put(buffer, BiosInfo, BiosIdentity(console));
    SaveCPUState(console.CPU, buffer);
    SaveGPUState(console.GPU, buffer);
    SaveSPUState(console.SPU, buffer);
    SaveGamepadControllerState(console.GamepadController, buffer);
    SaveOtherConsoleState(console, buffer);
    return true;
}

bool LoadDeviceState(V32Console& console, const uint8_t* buffer) {
    // Both identities are built from what the console has loaded now, in the same way SaveState
    // built them.
    const ROMInfo game = CartridgeIdentity(console), bios = BiosIdentity(console);
    if (std::memcmp(buffer + GameInfo, &game, ROMInfoSize) != 0) {
        Log("ERROR: Cannot load saved state. Current cartridge is not the same one that was saved");
        return false;
    }
    if (std::memcmp(buffer + BiosInfo, &bios, ROMInfoSize) != 0) {
        Log("ERROR: Cannot load saved state. Current BIOS is not the same one that was used when saving");
        return false;
    }
    // All three checks finish before any Load call, so a false return leaves every device
    // untouched.
    if (!SnapshotValuesArePlausible(console, buffer)) {
        Log("ERROR: Cannot load saved state. It holds values this console cannot have");
        return false;
    }

    LoadCPUState(console.CPU, buffer);
    LoadSPUState(console.SPU, buffer);
    LoadGamepadControllerState(console.GamepadController, buffer);
    LoadOtherConsoleState(console, buffer);
    // The GPU is restored last, and the callbacks below read its restored registers.
    LoadGPUState(console.GPU, buffer);

    const GPURegisterBlock& gpu = console.GPU.Registers;
    // Restoring the registers does not reach the frontend, so the selected texture, multiply
    // colour and blending mode are pushed again.
    Callbacks::SelectTexture(gpu.SelectedTexture);
    Callbacks::SetMultiplyColor(gpu.MultiplyColor);
    Callbacks::SetBlendingMode(gpu.ActiveBlending);
    return true;
}

bool LoadState(V32Console& console, const uint8_t* buffer) {
    if (!LoadDeviceState(console, buffer)) return false;
    // No device reads the RAM while the state is restored, so it can come last.
    std::memcpy(console.RAM.Words(), buffer + RAM, sizeof(V32Word) * size_t(Constants::RAMSize));
    return true;
}

} // namespace V32
