/*
 * Routes the CPU's port reads and writes to one of eight devices by the port's slot bits, and
 * turns a port a device refuses into a CPU hardware error.
 */
#include "core/control_bus.h"

#include "core/cpu.h"

namespace V32 {

namespace {
// Port 0x203 goes to slot 2 as local port 3.
int SlotOf(int32_t port) {
    return (port >> 8) & 7;
}
int32_t LocalOf(int32_t port) {
    return port & 0xFF;
}
} // namespace

void V32ControlBus::Connect(V32CPU* cpu, V32ControlInterface* const (&devices)[NumberOfSlots]) {
    CPU = cpu;
    for (int slot = 0; slot < NumberOfSlots; ++slot)
        Devices[slot] = devices[slot];
}

bool V32ControlBus::ReadPort(int32_t port, V32Word& result) {
    // A refusal throws from RaiseHardwareError, so true is returned only on success.
    if (!Devices[SlotOf(port)]->ReadPort(LocalOf(port), result)) CPU->RaiseHardwareError(InvalidPortRead);
    return true;
}

bool V32ControlBus::WritePort(int32_t port, V32Word value) {
    if (!Devices[SlotOf(port)]->WritePort(LocalOf(port), value)) CPU->RaiseHardwareError(InvalidPortWrite);
    return true;
}

} // namespace V32
