// The port bus: eight device slots chosen by port bits 8-10; bits 0-7 are the device's local
// port and bits 11-13 are ignored.
#pragma once

#include "core/device_interfaces.h"

namespace V32 {

class V32CPU;

class V32ControlBus {
  public:
    static constexpr int NumberOfSlots = 8;

    void Connect(V32CPU* cpu, V32ControlInterface* const (&devices)[NumberOfSlots]);

    // Either succeeds or raises a hardware error on the CPU (which throws).
    bool ReadPort(int32_t port, V32Word& result);
    bool WritePort(int32_t port, V32Word value);

  private:
    V32CPU* CPU = nullptr;
    V32ControlInterface* Devices[NumberOfSlots] = {};
};

} // namespace V32
