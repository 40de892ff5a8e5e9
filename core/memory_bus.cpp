/*
 * Wires the bus to its CPU, the four slot devices, their storages and the RAM. It also holds the
 * slow paths that the inline Read and WriteAddress fall back to, where a device refusing an access
 * becomes a hardware error on the CPU.
 */
#include "core/memory_bus.h"

#include "core/cpu.h"

namespace V32 {

void V32MemoryBus::Connect(V32CPU* cpu, V32MemoryInterface* const (&devices)[NumberOfSlots],
                           const V32WordStorage* const (&storages)[NumberOfSlots], V32RAM* ram) {
    CPU = cpu;
    for (int slot = 0; slot < NumberOfSlots; ++slot) {
        Devices[slot] = devices[slot];
        Storages[slot] = storages[slot];
    }
    RAM = ram;
}

V32Word V32MemoryBus::ReadThroughDevice(int slot, int32_t local) {
    V32Word result;
    if (!Devices[slot]->ReadAddress(local, result)) CPU->RaiseHardwareError(InvalidMemoryRead);
    return result;
}

bool V32MemoryBus::WriteThroughDevice(int slot, int32_t local, V32Word value) {
    if (!Devices[slot]->WriteAddress(local, value)) CPU->RaiseHardwareError(InvalidMemoryWrite);
    return true;
}

} // namespace V32
