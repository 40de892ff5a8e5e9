// The memory bus: four slots of 256M words each, chosen by address bits 28-29 (bits 30-31 are
// ignored, so the map repeats every 0x40000000). Reads of every slot and writes of RAM take a
// direct path into the device storage; everything else goes through the device interface.
#pragma once

#include "core/memory.h"

namespace V32 {

class V32CPU;

class V32MemoryBus {
  public:
    static constexpr int NumberOfSlots = 4;

    // The CPU raises the hardware errors; the devices are fixed at construction.
    void Connect(V32CPU* cpu, V32MemoryInterface* const (&devices)[NumberOfSlots],
                 const V32WordStorage* const (&storages)[NumberOfSlots], V32RAM* ram);

    // The word at an address, or a hardware error raised on the CPU (which throws).
    V32Word Read(int32_t address) {
        const int slot = SlotOf(address);
        const int32_t local = LocalOf(address);
        const V32WordStorage* storage = Storages[slot];
        if (local < storage->Size()) return storage->Words()[local];
        return ReadThroughDevice(slot, local);
    }

    bool WriteAddress(int32_t address, V32Word value) {
        const int32_t local = LocalOf(address);
        if (SlotOf(address) == 0 && local < RAM->Size()) {
            RAM->Words()[local] = value;
            return true;
        }
        return WriteThroughDevice(SlotOf(address), local, value);
    }

    // The storage behind an address's slot, for callers that read many words from it.
    const V32WordStorage& StorageAt(int32_t address) const { return *Storages[SlotOf(address)]; }

  private:
    static int SlotOf(int32_t address) { return (static_cast<uint32_t>(address) >> 28) & 3; }
    static int32_t LocalOf(int32_t address) { return address & 0x0FFFFFFF; }

    V32Word ReadThroughDevice(int slot, int32_t local);
    bool WriteThroughDevice(int slot, int32_t local, V32Word value);

    V32CPU* CPU = nullptr;
    V32MemoryInterface* Devices[NumberOfSlots] = {};
    // Reading a device's storage has no side effect in any slot (the memory card only marks
    // itself modified on writes), so every slot can be read directly.
    const V32WordStorage* Storages[NumberOfSlots] = {};
    V32RAM* RAM = nullptr;
};

} // namespace V32
