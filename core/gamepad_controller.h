// Four gamepads with eleven controls each, shown to programs as per-control frame counters:
// positive while pressed (1 in the first frame), negative while released, saturating at one
// minute. The host changes the current records at any time; programs read a copy taken at
// each frame change.
#pragma once

#include "core/device_interfaces.h"

namespace V32 {

struct GamepadState {
    int32_t Connected = 0;
    int32_t Controls[NumberOfControls] = {};
};
static_assert(sizeof(GamepadState) == 48);

class V32GamepadController final : public V32ControlInterface {
  public:
    static constexpr int NumberOfGamepads = 4;
    static constexpr int32_t CounterLimit = 3600;

    V32GamepadController();

    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;

    void Reset() { SelectedGamepad = 0; }
    void ChangeFrame();
    void SetGamepadConnection(int gamepad, bool connected);
    void SetGamepadControl(int gamepad, GamepadControls control, bool pressed);
    bool HasGamepad(int gamepad) const;

    int32_t SelectedGamepad = 0;
    GamepadState RealTimeGamepadStates[NumberOfGamepads];
    GamepadState ProvidedGamepadStates[NumberOfGamepads];
};

} // namespace V32
