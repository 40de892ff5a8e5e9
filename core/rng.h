// The random generator: a Lehmer generator with the MINSTD multiplier 48,271.
#pragma once

#include "core/device_interfaces.h"

namespace V32 {

class V32RNG final : public V32ControlInterface {
  public:
    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;
    void Reset() { CurrentValue = 1; }

    int32_t CurrentValue = 1;
};

} // namespace V32
