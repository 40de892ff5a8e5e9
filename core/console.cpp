/*
 * Wires the V32 devices together and advances them one frame at a time. The constructor connects
 * the devices to the two buses, points both buses back at the CPU and gives the CPU RAM's words
 * directly. Power, reset and frame calls then reset or advance each device in a fixed order, and
 * the destructor unloads the media so that a changed memory card is saved.
 */
#include "core/console.h"

#include <algorithm>

#include "core/callbacks.h"

namespace V32 {

V32Console::V32Console() {
    // The memory bus takes the same four devices twice, as interfaces and as word storages, in the
    // same order.
    V32MemoryInterface* const memoryDevices[] = {&RAM, &BiosProgramROM, &CartridgeController,
                                                 &MemoryCardController};
    const V32WordStorage* const storages[] = {&RAM, &BiosProgramROM, &CartridgeController,
                                              &MemoryCardController};
    MemoryBus.Connect(&CPU, memoryDevices, storages, &RAM);

    // Position is the slot: port bits 8-10 choose the entry, so Timer answers slot 0 and
    // NullController slot 7.
    V32ControlInterface* const portDevices[] = {
        &Timer,         &RNG, &GPU, &SPU, &GamepadController, &CartridgeController, &MemoryCardController,
        &NullController};
    ControlBus.Connect(&CPU, portDevices);

    CPU.MemoryBus = &MemoryBus;
    CPU.ControlBus = &ControlBus;
    // RAMWords is read only after RAM is sized.
    RAM.Connect(Constants::RAMSize);
    CPU.RAMWords = RAM.Words();
}

V32Console::~V32Console() {
    // Unloading the card saves it when the program changed it. A destructor cannot pass a
    // failure on, so it goes to the log.
    try {
        UnloadMemoryCard();
        UnloadCartridge();
        UnloadBios();
    } catch (const std::exception& error) {
        Log(std::string("ERROR: ") + error.what());
    }
}

void V32Console::SetPower(bool on) {
    // A call that repeats the current state does nothing, so a reset happens only when the power
    // goes from off to on.
    if (on == PowerOn) return;
    PowerOn = on;
    if (on) {
        Log("Console power ON");
        Reset();
    } else {
        Log("Console power OFF");
        SPU.StopAllChannels();
    }
}

void V32Console::Reset() {
    Log("Console reset");
    Timer.Reset();
    RNG.Reset();
    CPU.Reset();
    GPU.Reset();
    SPU.Reset();
    GamepadController.Reset();
    RAM.ClearContents();
    CPULoad = PreviousCPULoad = GPULoad = PreviousGPULoad = 0;
}

void V32Console::RunNextFrame(bool soundOnly) {
    // While off, not even sound is rendered.
    if (!PowerOn) return;
    if (soundOnly) {
        SPU.UpdateOutputBuffer();
        return;
    }

    Timer.ChangeFrame();
    CPU.ChangeFrame();
    GPU.ChangeFrame();
    SPU.ChangeFrame();
    GamepadController.ChangeFrame();

    try {
        // The CPU stores the cycle it has reached in Timer.CycleCounter, which the load below is
        // computed from.
        CPU.RunFrame(Timer.CycleCounter);
    } catch (const CPUException&) {
        // The CPU already points at the BIOS error entry; it continues there next frame.
    }

    PreviousCPULoad = CPULoad;
    // Cycles run as a percentage of the frame: a CPU that stops after a quarter of CyclesPerFrame
    // gives 25.
    CPULoad = static_cast<float>(Timer.CycleCounter * 100.0 / Constants::CyclesPerFrame);
    PreviousGPULoad = GPULoad;
    // RemainingPixels may fall below zero; clamping it makes an overdrawn frame count as 100, not
    // more.
    const int32_t usedPixels = Constants::PixelsPerFrame - std::max(GPU.Registers.RemainingPixels, 0);
    GPULoad = static_cast<float>(usedPixels * 100.0 / Constants::PixelsPerFrame);

    // The card is saved at the end of each frame in which the program changed it.
    if (MemoryCardController.MemoryCardModified) SaveMemoryCard();
}

// The larger of this frame and the last, so a load that alternates between frames shows its peak.
float V32Console::GetCPULoad() const {
    return std::max(CPULoad, PreviousCPULoad);
}
float V32Console::GetGPULoad() const {
    return std::max(GPULoad, PreviousGPULoad);
}

void V32Console::SetGamepadConnection(int gamepad, bool connected) {
    GamepadController.SetGamepadConnection(gamepad, connected);
}

void V32Console::SetGamepadControl(int gamepad, GamepadControls control, bool pressed) {
    GamepadController.SetGamepadControl(gamepad, control, pressed);
}

void V32Console::SetCurrentDate(int year, int dayOfYear) {
    // Year in the upper 16 bits and day in the lower: year 100, day 59 gives (100 << 16) | 59.
    Timer.CurrentDate = (static_cast<uint32_t>(std::clamp(year, 0, 32767)) << 16) |
                        static_cast<uint32_t>(std::clamp(dayOfYear, 0, 365));
}

void V32Console::SetCurrentTime(int hours, int minutes, int seconds) {
    // Seconds since midnight: 1:02:03 gives 3723.
    Timer.CurrentTime =
        std::clamp(hours, 0, 23) * 3600 + std::clamp(minutes, 0, 59) * 60 + std::clamp(seconds, 0, 59);
}

} // namespace V32
