// The small port devices of the cartridge slot, the memory-card slot and the empty slot.
#pragma once

#include <fstream>
#include <string>

#include "core/memory.h"

namespace V32 {

// The cartridge slot: its program ROM on the memory bus and four read-only ports.
class V32CartridgeController final : public V32ControlInterface, public V32ROM {
  public:
    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t, V32Word) override { return false; }

    int32_t NumberOfTextures = 0;
    int32_t NumberOfSounds = 0;
    std::string CartridgeFileName;
    std::string CartridgeTitle;
    int32_t ROMVersion = 0;
    int32_t ROMRevision = 0;
};

// The memory-card slot: the card's words on the memory bus, its open file and one port.
class V32MemoryCardController final : public V32ControlInterface, public V32RAM {
  public:
    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t, V32Word) override { return false; }

    // A successful write marks the card for saving at the end of the frame.
    bool WriteAddress(int32_t localAddress, V32Word value) override;

    std::fstream MemoryCardFile;
    // Full path, to write a new card beside the open one when saving.
    std::string MemoryCardPath;
    std::string MemoryCardFileName;
    bool MemoryCardModified = false;
};

// The empty port slot: nothing exists there.
class V32NullController final : public V32ControlInterface {
  public:
    bool ReadPort(int32_t, V32Word&) override { return false; }
    bool WritePort(int32_t, V32Word) override { return false; }
};

} // namespace V32
