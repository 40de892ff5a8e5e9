// Game controllers through SDL2's GameController API. A controller that SDL maps as a standard
// gamepad has the full profile: d-pad, left stick, A/B/X/Y, shoulders, Start (the menu button)
// and Back/Select (the options button, which asks to leave the game). The list is kept in step
// with connections and disconnections by Update(), called from the main thread: by the game
// each frame, and by the object itself a few times a second whenever the application runs, so
// that menus driven by a pad see controllers come and go while no game runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace veltrano::platform {

struct ControllerState {
    int32_t Id = -1;  // SDL's instance id: stable while the controller stays connected
    std::string Name; // SDL's name, "" when it has none
    bool FullProfile = false;
    // Console button mask (bit n = libretro joypad id n). Without the full profile only the d-pad,
    // A and X: enough to move through the screens, and games leave such a controller out.
    uint32_t Buttons = 0;
    bool Leave = false; // the options button
};

class GameControllers {
  public:
    // Initialises SDL's controller subsystem (once per process). Made while a Qt application
    // exists, it also follows connections from the application's event loop.
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Handles pending connect and disconnect events; true when the list changed.
    bool Update();
    // Every connected controller in connection order, with its buttons as of the last Update().
    std::vector<ControllerState> Controllers() const;
    // Called by Update() after the list changed (the pad registry follows connections this way).
    void SetListChanged(std::function<void()> listener);

  private:
    struct Device;              // an open SDL game controller, or a plain joystick SDL has no mapping for
    bool Open(int deviceIndex); // true when the list changed
    bool Close(int32_t id);

    std::vector<Device> Devices;
    std::function<void()> ListChanged;
    std::unique_ptr<QTimer> Watch;
};

// The console buttons of a full-profile controller's raw controls: stick values in -1..1 with y
// growing upwards, beyond half deflection counting as a direction.
struct RawControls {
    bool DpadUp = false, DpadDown = false, DpadLeft = false, DpadRight = false;
    float StickX = 0, StickY = 0;
    bool A = false, B = false, X = false, Y = false, LeftShoulder = false, RightShoulder = false;
    bool Menu = false, Options = false;
};
uint32_t ButtonsOf(const RawControls& controls);

} // namespace veltrano::platform
