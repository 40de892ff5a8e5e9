// The timer: date, time of day, frames since reset and cycles in the current frame.
#pragma once

#include "core/device_interfaces.h"

namespace V32 {

class V32Timer final : public V32ControlInterface {
  public:
    // Starts from the host's local date and time.
    V32Timer();

    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t, V32Word) override { return false; }

    void Reset();
    void ChangeFrame();

    // (year << 16) | day of the year, 0 being the first of January.
    uint32_t CurrentDate = 0;
    // Seconds since midnight.
    int32_t CurrentTime = 0;
    int32_t FrameCounter = 0;
    // Written by the CPU's frame loop before each instruction.
    int32_t CycleCounter = 0;
};

} // namespace V32
