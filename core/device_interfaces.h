// The two ways a device shows itself to the CPU: as memory or as ports.
// A false result means the address or port does not exist, or the access is not allowed;
// the bus turns it into a hardware error.
#pragma once

#include "core/types.h"

namespace V32 {

class V32MemoryInterface {
  public:
    virtual bool ReadAddress(int32_t localAddress, V32Word& result) = 0;
    virtual bool WriteAddress(int32_t localAddress, V32Word value) = 0;

  protected:
    ~V32MemoryInterface() = default;
};

class V32ControlInterface {
  public:
    virtual bool ReadPort(int32_t localPort, V32Word& result) = 0;
    virtual bool WritePort(int32_t localPort, V32Word value) = 0;

  protected:
    ~V32ControlInterface() = default;
};

} // namespace V32
