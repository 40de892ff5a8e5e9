// Game controllers through SDL2's GameController API. A controller that SDL maps as a standard
// gamepad has the full profile: d-pad, left stick, A/B/X/Y, shoulders, Start (the menu button)
// and Back/Select (the options button, which asks to leave the game). The list is kept in step
// with connections and disconnections by Update(), called from the main thread: by the game
// each frame, and by the object itself a few times a second whenever the application runs, so
// that menus driven by a pad see controllers come and go while no game runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace veltrano::platform {

// The raw controls of a full-profile controller: stick values in -1..1 with y growing upwards.
struct RawControls {
    bool DpadUp = false, DpadDown = false, DpadLeft = false, DpadRight = false;
    float StickX = 0, StickY = 0;
    bool A = false, B = false, X = false, Y = false, LeftShoulder = false, RightShoulder = false;
    bool Menu = false, Options = false;
    bool Guide = false, LeftStickButton = false, RightStickButton = false;
    float LeftTrigger = 0, RightTrigger = 0; // 0..1
};

// The controls a console button can be given. The options button (leave), the guide button
// (pause menu) and the right trigger (fast-forward) keep their meaning and are not offered.
enum class Control : int8_t {
    None = -1,
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    Menu,
    LeftStickButton,
    RightStickButton,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
bool IsPressed(const RawControls& controls, Control control);
// The first control pressed, in the enumeration's order (for "press the button to assign").
std::optional<Control> FirstPressed(const RawControls& controls);
// A short name of a control as printed on common pads ("A", "LB", "D-pad up").
const char* ControlName(Control control);

// Which control gives each console button (index n = libretro joypad id n, 0 to 11). The left
// stick always gives the four directions besides.
using ControllerMap = std::array<Control, 12>;
// The standard layout: the face buttons, shoulders and d-pad by name, the menu button Start.
ControllerMap DefaultControllerMap();

struct ControllerState {
    int32_t Id = -1;  // SDL's instance id: stable while the controller stays connected
    std::string Name; // SDL's name, "" when it has none
    std::string Guid; // the model's identity (SDL's GUID as 32 hex digits), the same on every computer
    bool FullProfile = false;
    // Console button mask (bit n = libretro joypad id n), through its map. Without the full
    // profile only the d-pad, A and X: enough to move through the screens, and games leave such a
    // controller out.
    uint32_t Buttons = 0;
    bool Leave = false;       // the options button
    bool Pause = false;       // the guide button
    bool FastForward = false; // the right trigger beyond half travel
    RawControls Raw;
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
    // The buttons of every controller of that model (by GUID) go through this map from now on;
    // without one, the standard layout.
    void SetMap(const std::string& guid, const ControllerMap& map);
    void ClearMap(const std::string& guid);
    ControllerMap MapOf(const std::string& guid) const;

  private:
    struct Device;              // an open SDL game controller, or a plain joystick SDL has no mapping for
    bool Open(int deviceIndex); // true when the list changed
    bool Close(int32_t id);

    std::vector<Device> Devices;
    std::function<void()> ListChanged;
    std::map<std::string, ControllerMap> Maps;
    std::unique_ptr<QTimer> Watch;
};

// The console buttons of a full-profile controller's raw controls through a map; the stick
// beyond half deflection counts as a direction.
uint32_t ButtonsOf(const RawControls& controls, const ControllerMap& map = DefaultControllerMap());

} // namespace veltrano::platform
