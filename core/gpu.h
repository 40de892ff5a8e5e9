// The GPU: turns port writes into drawing callbacks and charges them against a pixel budget.
#pragma once

#include "device_interfaces.h"

namespace V32 {

class V32GPU final : public V32ControlInterface {
  public:
    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;

    void Reset();
    void ChangeFrame();
    void InsertCartridgeTextures(int32_t count);
    void RemoveCartridgeTextures();

    int32_t RemainingPixels = 0;
    int32_t LoadedCartridgeTextures = 0;
};

} // namespace V32
