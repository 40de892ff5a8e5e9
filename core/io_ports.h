// Port numbers of every console device and the values the devices give meaning to.
// Devices decode the local port (low 8 bits); the assembler offers these names to programs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace V32 {

// Global port numbers: bits 8-10 select the device slot on the control bus.
namespace Ports {
// Bases step by 0x100, so a global port splits into a slot and a local port: 0x205 is the GPU's
// local port 5, GPUSelectedTexture.
constexpr int TimerBase = 0x000, RNGBase = 0x100, GPUBase = 0x200, SPUBase = 0x300, GamepadBase = 0x400,
              CartridgeBase = 0x500, MemoryCardBase = 0x600, NullBase = 0x700;
} // namespace Ports

// Local ports start at 0 in each enum and follow declaration order, so TIMER_FrameCounter is
// global port 0x000 + 2. Inserting an entry renumbers every later port of that device.
enum TimerPorts : int32_t { TimerCurrentDate, TimerCurrentTime, TimerFrameCounter, TimerCycleCounter };
enum RNGPorts : int32_t { RNGCurrentValue };
// Ports 0-11 match the GPU register block word for word, and ports 12-17 match the fields of the
// selected region. The static assertions beside the GPU's port table fail if this order and the
// block disagree.
enum GPUPorts : int32_t {
    GPUCommand,
    GPURemainingPixels,
    GPUClearColor,
    GPUMultiplyColor,
    GPUActiveBlending,
    GPUSelectedTexture,
    GPUSelectedRegion,
    GPUDrawingPointX,
    GPUDrawingPointY,
    GPUDrawingScaleX,
    GPUDrawingScaleY,
    GPUDrawingAngle,
    GPURegionMinX,
    GPURegionMinY,
    GPURegionMaxX,
    GPURegionMaxY,
    GPURegionHotspotX,
    GPURegionHotspotY,
    // This count is 18; it sizes the GPU writer table and bounds region reads.
    NumberOfGPUPorts
};
enum SPUPorts : int32_t {
    SPUCommand,
    SPUGlobalVolume,
    SPUSelectedSound,
    SPUSelectedChannel,
    SPUSoundLength,
    SPUSoundPlayWithLoop,
    SPUSoundLoopStart,
    SPUSoundLoopEnd,
    SPUChannelState,
    SPUChannelAssignedSound,
    SPUChannelVolume,
    SPUChannelSpeed,
    SPUChannelLoopEnabled,
    SPUChannelPosition,
    NumberOfSPUPorts
};
// Ports 2 to 12 are the eleven controls in this order; the gamepad reads them as Controls[port -
// GamepadLeft].
enum GamepadPorts : int32_t {
    GamepadSelectedGamepad,
    GamepadConnected,
    GamepadLeft,
    GamepadRight,
    GamepadUp,
    GamepadDown,
    GamepadButtonStart,
    GamepadButtonA,
    GamepadButtonB,
    GamepadButtonX,
    GamepadButtonY,
    GamepadButtonL,
    GamepadButtonR,
    // This count is 13; reads at or past it fail.
    NumberOfGamepadPorts
};
enum CartridgePorts : int32_t {
    CartridgeConnected,
    CartridgeProgramROMSize,
    CartridgeNumberOfTextures,
    CartridgeNumberOfSounds
};
enum MemoryCardPorts : int32_t { MemoryCardConnected };

// Each purpose has its own range: GPU commands 16-20, blending modes 32-34, SPU commands 48-53 and
// channel states 64-66. No two values share a number.
enum IOPortValues : int32_t {
    GPUCommandClearScreen = 16,
    GPUCommandDrawRegion = 17,
    GPUCommandDrawRegionZoomed = 18,
    GPUCommandDrawRegionRotated = 19,
    GPUCommandDrawRegionRotozoomed = 20,
    // The blending writer accepts exactly the values from BlendingAlpha to BlendingSubtract, so a
    // mode placed outside that run would be refused.
    BlendingAlpha = 32,
    BlendingAdd = 33,
    BlendingSubtract = 34,
    // SPU commands 48-53: three act on the selected channel, then three act on all channels.
    SPUCommandPlaySelectedChannel = 48,
    SPUCommandPauseSelectedChannel = 49,
    SPUCommandStopSelectedChannel = 50,
    SPUCommandPauseAllChannels = 51,
    SPUCommandResumeAllChannels = 52,
    SPUCommandStopAllChannels = 53,
    // The states a channel reports, 64 to 66.
    ChannelStopped = 64,
    ChannelPaused = 65,
    ChannelPlaying = 66,
};

// Names that programs use for ports and port values.
struct NamedValue {
    std::string_view Name;
    int32_t Value;
};

// 55 entries, one per local port of every device except the null slot: 4 timer, 1 RNG, 18 GPU, 14
// SPU, 13 gamepad, 4 cartridge and 1 memory card. Each value is a global port, base plus local
// port, so GPU_SelectedTexture is 0x200 + 5 = 0x205. The count in the type must match the entries:
// more entries fail to compile, while fewer leave value-initialized trailing entries.
constexpr std::array<NamedValue, 55> NamedPorts{{
    {"TIMER_CurrentDate", Ports::TimerBase + TimerCurrentDate},
    {"TIMER_CurrentTime", Ports::TimerBase + TimerCurrentTime},
    {"TIMER_FrameCounter", Ports::TimerBase + TimerFrameCounter},
    {"TIMER_CycleCounter", Ports::TimerBase + TimerCycleCounter},
    {"RNG_CurrentValue", Ports::RNGBase + RNGCurrentValue},
    {"GPU_Command", Ports::GPUBase + GPUCommand},
    {"GPU_RemainingPixels", Ports::GPUBase + GPURemainingPixels},
    {"GPU_ClearColor", Ports::GPUBase + GPUClearColor},
    {"GPU_MultiplyColor", Ports::GPUBase + GPUMultiplyColor},
    {"GPU_ActiveBlending", Ports::GPUBase + GPUActiveBlending},
    {"GPU_SelectedTexture", Ports::GPUBase + GPUSelectedTexture},
    {"GPU_SelectedRegion", Ports::GPUBase + GPUSelectedRegion},
    {"GPU_DrawingPointX", Ports::GPUBase + GPUDrawingPointX},
    {"GPU_DrawingPointY", Ports::GPUBase + GPUDrawingPointY},
    {"GPU_DrawingScaleX", Ports::GPUBase + GPUDrawingScaleX},
    {"GPU_DrawingScaleY", Ports::GPUBase + GPUDrawingScaleY},
    {"GPU_DrawingAngle", Ports::GPUBase + GPUDrawingAngle},
    {"GPU_RegionMinX", Ports::GPUBase + GPURegionMinX},
    {"GPU_RegionMinY", Ports::GPUBase + GPURegionMinY},
    {"GPU_RegionMaxX", Ports::GPUBase + GPURegionMaxX},
    {"GPU_RegionMaxY", Ports::GPUBase + GPURegionMaxY},
    {"GPU_RegionHotspotX", Ports::GPUBase + GPURegionHotspotX},
    {"GPU_RegionHotspotY", Ports::GPUBase + GPURegionHotspotY},
    {"SPU_Command", Ports::SPUBase + SPUCommand},
    {"SPU_GlobalVolume", Ports::SPUBase + SPUGlobalVolume},
    {"SPU_SelectedSound", Ports::SPUBase + SPUSelectedSound},
    {"SPU_SelectedChannel", Ports::SPUBase + SPUSelectedChannel},
    {"SPU_SoundLength", Ports::SPUBase + SPUSoundLength},
    {"SPU_SoundPlayWithLoop", Ports::SPUBase + SPUSoundPlayWithLoop},
    {"SPU_SoundLoopStart", Ports::SPUBase + SPUSoundLoopStart},
    {"SPU_SoundLoopEnd", Ports::SPUBase + SPUSoundLoopEnd},
    {"SPU_ChannelState", Ports::SPUBase + SPUChannelState},
    {"SPU_ChannelAssignedSound", Ports::SPUBase + SPUChannelAssignedSound},
    {"SPU_ChannelVolume", Ports::SPUBase + SPUChannelVolume},
    {"SPU_ChannelSpeed", Ports::SPUBase + SPUChannelSpeed},
    {"SPU_ChannelLoopEnabled", Ports::SPUBase + SPUChannelLoopEnabled},
    {"SPU_ChannelPosition", Ports::SPUBase + SPUChannelPosition},
    {"INPUT_SelectedGamepad", Ports::GamepadBase + GamepadSelectedGamepad},
    {"INPUT_GamepadConnected", Ports::GamepadBase + GamepadConnected},
    {"INPUT_Left", Ports::GamepadBase + GamepadLeft},
    {"INPUT_Right", Ports::GamepadBase + GamepadRight},
    {"INPUT_Up", Ports::GamepadBase + GamepadUp},
    {"INPUT_Down", Ports::GamepadBase + GamepadDown},
    {"INPUT_ButtonStart", Ports::GamepadBase + GamepadButtonStart},
    {"INPUT_ButtonA", Ports::GamepadBase + GamepadButtonA},
    {"INPUT_ButtonB", Ports::GamepadBase + GamepadButtonB},
    {"INPUT_ButtonX", Ports::GamepadBase + GamepadButtonX},
    {"INPUT_ButtonY", Ports::GamepadBase + GamepadButtonY},
    {"INPUT_ButtonL", Ports::GamepadBase + GamepadButtonL},
    {"INPUT_ButtonR", Ports::GamepadBase + GamepadButtonR},
    {"CART_Connected", Ports::CartridgeBase + CartridgeConnected},
    {"CART_ProgramROMSize", Ports::CartridgeBase + CartridgeProgramROMSize},
    {"CART_NumberOfTextures", Ports::CartridgeBase + CartridgeNumberOfTextures},
    {"CART_NumberOfSounds", Ports::CartridgeBase + CartridgeNumberOfSounds},
    {"CARD_Connected", Ports::MemoryCardBase + MemoryCardConnected},
}};

// 17 entries, one for every IOPortValues member: 5 GPU commands, 3 blending modes, 6 SPU commands
// and 3 channel states. These are plain values written to or read from ports, so no base is added;
// GPU_DrawRegionZoomed is 18 wherever it is used.
constexpr std::array<NamedValue, 17> NamedPortValues{{
    {"GPU_ClearScreen", GPUCommandClearScreen},
    {"GPU_DrawRegion", GPUCommandDrawRegion},
    {"GPU_DrawRegionZoomed", GPUCommandDrawRegionZoomed},
    {"GPU_DrawRegionRotated", GPUCommandDrawRegionRotated},
    {"GPU_DrawRegionRotozoomed", GPUCommandDrawRegionRotozoomed},
    {"GPU_BlendingAlpha", BlendingAlpha},
    {"GPU_BlendingAdd", BlendingAdd},
    {"GPU_BlendingSubtract", BlendingSubtract},
    {"SPU_PlaySelectedChannel", SPUCommandPlaySelectedChannel},
    {"SPU_PauseSelectedChannel", SPUCommandPauseSelectedChannel},
    {"SPU_StopSelectedChannel", SPUCommandStopSelectedChannel},
    {"SPU_PauseAllChannels", SPUCommandPauseAllChannels},
    {"SPU_ResumeAllChannels", SPUCommandResumeAllChannels},
    {"SPU_StopAllChannels", SPUCommandStopAllChannels},
    {"SPU_ChannelStopped", ChannelStopped},
    {"SPU_ChannelPaused", ChannelPaused},
    {"SPU_ChannelPlaying", ChannelPlaying},
}};

} // namespace V32
