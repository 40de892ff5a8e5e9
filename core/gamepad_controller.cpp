/*
 * Keeps two records per gamepad. The host edits the real-time record whenever input arrives.
 * ChangeFrame copies every real-time record into the provided one, then ages each real-time
 * counter by one frame. Port reads see only the provided record of the gamepad picked through the
 * selection port, so a program's view stays fixed within a frame. The only host change copied into
 * the provided record at once is a disconnection.
 */
#include "core/gamepad_controller.h"

#include <algorithm>

#include "core/io_ports.h"

namespace V32 {

namespace {
void ReleaseAll(GamepadState& state) {
    // Controls start released for the full limit, so a control that was never pressed reads -3600,
    // not -1.
    std::fill(std::begin(state.Controls), std::end(state.Controls), -V32GamepadController::CounterLimit);
}

bool IsGamepad(int gamepad) {
    return gamepad >= 0 && gamepad < V32GamepadController::NumberOfGamepads;
}

int OppositeDirection(GamepadControls control) {
    switch (control) {
    case Left: return Right;
    case Right: return Left;
    case Up: return Down;
    case Down: return Up;
    default: return -1;
    }
}
} // namespace

V32GamepadController::V32GamepadController() {
    for (int g = 0; g < NumberOfGamepads; ++g) {
        ReleaseAll(RealTimeGamepadStates[g]);
        ReleaseAll(ProvidedGamepadStates[g]);
    }
}

bool V32GamepadController::ReadPort(int32_t localPort, V32Word& result) {
    const GamepadState& provided = ProvidedGamepadStates[SelectedGamepad];
    if (localPort == GamepadSelectedGamepad)
        result = V32Word::FromInteger(SelectedGamepad);
    else if (localPort == GamepadConnected)
        result = V32Word::FromInteger(provided.Connected);
    else if (localPort >= GamepadLeft && localPort < NumberOfGamepadPorts)
        result = V32Word::FromInteger(provided.Controls[localPort - GamepadLeft]);
    else
        return false;
    return true;
}

bool V32GamepadController::WritePort(int32_t localPort, V32Word value) {
    if (localPort != GamepadSelectedGamepad) return false;
    // An out-of-range gamepad number leaves the selection unchanged, yet the write still counts as
    // handled.
    if (IsGamepad(value.AsInteger())) SelectedGamepad = value.AsInteger();
    return true;
}

void V32GamepadController::ChangeFrame() {
    // Copying before aging is what makes a new press show as 1. A control pressed mid-frame is
    // copied here as 1, ages to 2, and the next copy shows 2.
    std::copy(std::begin(RealTimeGamepadStates), std::end(RealTimeGamepadStates), ProvidedGamepadStates);
    for (GamepadState& state : RealTimeGamepadStates)
        for (int32_t& counter : state.Controls)
            counter = std::clamp(counter >= 0 ? counter + 1 : counter - 1, -CounterLimit, CounterLimit);
}

void V32GamepadController::SetGamepadConnection(int gamepad, bool connected) {
    if (!IsGamepad(gamepad)) return;
    GamepadState& state = RealTimeGamepadStates[gamepad];
    state.Connected = connected ? 1 : 0;
    // A disconnection shows at once; a connection waits for the next frame change.
    if (!connected) {
        ReleaseAll(state);
        ProvidedGamepadStates[gamepad] = state;
    }
}

void V32GamepadController::SetGamepadControl(int gamepad, GamepadControls control, bool pressed) {
    if (!IsGamepad(gamepad) || control < 0 || control >= NumberOfControls) return;
    GamepadState& state = RealTimeGamepadStates[gamepad];
    if (!state.Connected) return;
    int32_t& counter = state.Controls[control];
    // Repeated press reports while the control is held do not restart the count; only a released
    // counter starts again at 1.
    if (pressed && counter <= 0) {
        counter = 1;
        // A direction and its opposite cannot both be held.
        const int opposite = OppositeDirection(control);
        if (opposite >= 0 && state.Controls[opposite] > 0) state.Controls[opposite] = -1;
    } else if (!pressed && counter > 0) {
        counter = -1;
    }
}

bool V32GamepadController::HasGamepad(int gamepad) const {
    return IsGamepad(gamepad) && RealTimeGamepadStates[gamepad].Connected != 0;
}

} // namespace V32
