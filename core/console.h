// The V32 console: owns every device, wires both buses and runs one frame at a time.
// It has no threads and no locks; only one thread may call into it.
#pragma once

#include <istream>
#include <string>

#include "core/control_bus.h"
#include "core/cpu.h"
#include "core/gamepad_controller.h"
#include "core/gpu.h"
#include "core/memory_bus.h"
#include "core/port_controllers.h"
#include "core/rng.h"
#include "core/spu.h"
#include "core/timer.h"

namespace V32 {

class V32Console {
  public:
    V32Console();
    ~V32Console();
    V32Console(const V32Console&) = delete;
    V32Console& operator=(const V32Console&) = delete;

    void SetPower(bool on);
    bool IsPowerOn() const { return PowerOn; }
    void Reset();
    // With soundOnly set, only renders one frame of sound.
    void RunNextFrame(bool soundOnly);
    bool IsCPUHalted() const { return CPU.Halted != 0; }
    float GetCPULoad() const;
    float GetGPULoad() const;

    // BIOS and cartridge (ROM files). Failures raise through Callbacks::ThrowException.
    void LoadBiosFile(const std::string& path);
    void LoadBiosData(std::istream& input);
    bool HasBios() const { return BiosProgramROM.Size() > 0; }
    void UnloadBios();
    void LoadCartridge(const std::string& path);
    // Leaves unloading a previous cartridge to the caller.
    void LoadCartridgeData(std::istream& input);
    bool HasCartridge() const { return CartridgeController.Size() > 0; }
    void UnloadCartridge();
    std::string GetCartridgeFileName() const { return CartridgeController.CartridgeFileName; }
    std::string GetCartridgeTitle() const { return CartridgeController.CartridgeTitle; }

    // Memory card.
    void CreateMemoryCard(const std::string& path);
    void LoadMemoryCard(const std::string& path);
    void SaveMemoryCard();
    void UnloadMemoryCard();
    bool HasMemoryCard() const { return MemoryCardController.Size() > 0; }
    bool WasMemoryCardModified() const { return MemoryCardController.MemoryCardModified; }
    std::string GetMemoryCardFileName() const { return MemoryCardController.MemoryCardFileName; }

    // Input.
    void SetGamepadConnection(int gamepad, bool connected);
    void SetGamepadControl(int gamepad, GamepadControls control, bool pressed);
    bool HasGamepad(int gamepad) const { return GamepadController.HasGamepad(gamepad); }

    // Clock: clamped to valid values, effective at once in any power state.
    void SetCurrentDate(int year, int dayOfYear);
    void SetCurrentTime(int hours, int minutes, int seconds);

    void GetFrameSoundOutput(SPUOutputBuffer& buffer) const { buffer = SPU.OutputBuffer; }

    // Devices, in construction order. Public so that snapshots and tests reach them.
    V32MemoryBus MemoryBus;
    V32ControlBus ControlBus;
    V32Timer Timer;
    V32RNG RNG;
    V32GamepadController GamepadController;
    V32CartridgeController CartridgeController;
    V32MemoryCardController MemoryCardController;
    V32NullController NullController;
    V32CPU CPU;
    V32GPU GPU;
    V32SPU SPU;
    V32RAM RAM;
    V32ROM BiosProgramROM;

    std::string BiosFileName;
    std::string BiosTitle;
    int32_t BiosVersion = 0;
    int32_t BiosRevision = 0;

  private:
    bool PowerOn = false;
    float CPULoad = 0, PreviousCPULoad = 0;
    float GPULoad = 0, PreviousGPULoad = 0;
};

} // namespace V32
