/*
 * Holds SDL controller and joystick handles in a list that Update keeps in step with SDL's event
 * queue. Each device's live state is turned into a console button mask through a map chosen per
 * model. Standard-mapped devices read every control; others read one hat or two axes and two
 * buttons. A Qt timer calls Update when an application exists, and Controllers reads the state SDL
 * gathered during the last Update.
 */
#include "platform/game_controllers.h"

#include <QCoreApplication>
#include <QTimer>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>

#include "platform/sdl_init.h"

namespace veltrano::platform {
namespace {

constexpr Uint32 Subsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;

// Bit positions of the console buttons; position 2 has no entry here, so the default map leaves it
// at None.
enum Bit : uint32_t {
    B = 1u << 0,
    Y = 1u << 1,
    Start = 1u << 3,
    Up = 1u << 4,
    Down = 1u << 5,
    Left = 1u << 6,
    Right = 1u << 7,
    A = 1u << 8,
    X = 1u << 9,
    L = 1u << 10,
    R = 1u << 11,
};

// Half travel: beyond it a stick counts as a direction and a trigger as pressed or
// fast-forwarding.
constexpr float DirectionThreshold = 0.5f;
// How soon a controller plugged in or pulled out shows outside games; rare enough a wake-up for
// an idle desktop application.
constexpr int ConnectionWatchMs = 100;

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    // SDL's axes run from -32768 to 32767; dividing by 32767 puts -32768 just below -1, which the
    // clamp pulls back, and triggers give only 0 to 1.
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0f, -1.0f, 1.0f);
}

RawControls ReadControls(SDL_GameController* controller) {
    const auto pressed = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    RawControls c;
    c.DpadUp = pressed(SDL_CONTROLLER_BUTTON_DPAD_UP);
    c.DpadDown = pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    c.DpadLeft = pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    c.DpadRight = pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    c.StickX = Axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    c.StickY = -Axis(controller, SDL_CONTROLLER_AXIS_LEFTY); // SDL's y grows downwards
    c.A = pressed(SDL_CONTROLLER_BUTTON_A);
    c.B = pressed(SDL_CONTROLLER_BUTTON_B);
    c.X = pressed(SDL_CONTROLLER_BUTTON_X);
    c.Y = pressed(SDL_CONTROLLER_BUTTON_Y);
    c.LeftShoulder = pressed(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    c.RightShoulder = pressed(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    c.Menu = pressed(SDL_CONTROLLER_BUTTON_START);
    c.Options = pressed(SDL_CONTROLLER_BUTTON_BACK);
    c.Guide = pressed(SDL_CONTROLLER_BUTTON_GUIDE);
    c.LeftStickButton = pressed(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    c.RightStickButton = pressed(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    c.LeftTrigger = Axis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    c.RightTrigger = Axis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    return c;
}

// A joystick without a standard mapping has the basic profile: its first hat (or its first two
// axes) as the d-pad, its first button as A and its third as X, in the order standard pads number
// them.
RawControls ReadBasicControls(SDL_Joystick* joystick) {
    // A joystick without hats reads as centred, so its d-pad stays released and only its axes can
    // give directions.
    const Uint8 hat = SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : SDL_HAT_CENTERED;
    const auto axis = [joystick](int index) {
        // A missing axis reads 0, below the half-travel threshold, so it never gives a direction.
        return index < SDL_JoystickNumAxes(joystick)
                   ? std::clamp(SDL_JoystickGetAxis(joystick, index) / 32767.0f, -1.0f, 1.0f)
                   : 0.0f;
    };
    const auto pressed = [joystick](int index) { return SDL_JoystickGetButton(joystick, index) != 0; };
    RawControls c;
    c.DpadUp = (hat & SDL_HAT_UP) != 0;
    c.DpadDown = (hat & SDL_HAT_DOWN) != 0;
    c.DpadLeft = (hat & SDL_HAT_LEFT) != 0;
    c.DpadRight = (hat & SDL_HAT_RIGHT) != 0;
    c.StickX = axis(0);
    c.StickY = -axis(1);
    // Only A and X are read; every other control stays released, so through the default map such a
    // joystick sets at most bits 8 and 9 and the four directions.
    c.A = pressed(0);
    c.X = pressed(2);
    return c;
}

} // namespace

// One open device: Open lists it only with exactly one of the two handles set, and CloseHandle
// closes whichever that is.
struct GameControllers::Device {
    int32_t Id = -1;
    SDL_GameController* Controller = nullptr; // set when SDL maps it as a standard gamepad
    SDL_Joystick* Joystick = nullptr;         // otherwise

    void CloseHandle() const {
        if (Controller != nullptr)
            SDL_GameControllerClose(Controller);
        else
            SDL_JoystickClose(Joystick);
    }
};

// The raw state of one assignable control; the left trigger is analog and counts as pressed only
// past half travel.
bool IsPressed(const RawControls& c, Control control) {
    switch (control) {
    case Control::A: return c.A;
    case Control::B: return c.B;
    case Control::X: return c.X;
    case Control::Y: return c.Y;
    case Control::LeftShoulder: return c.LeftShoulder;
    case Control::RightShoulder: return c.RightShoulder;
    case Control::LeftTrigger: return c.LeftTrigger > DirectionThreshold;
    case Control::Menu: return c.Menu;
    case Control::LeftStickButton: return c.LeftStickButton;
    case Control::RightStickButton: return c.RightStickButton;
    case Control::DpadUp: return c.DpadUp;
    case Control::DpadDown: return c.DpadDown;
    case Control::DpadLeft: return c.DpadLeft;
    case Control::DpadRight: return c.DpadRight;
    case Control::None:
    case Control::Count: return false;
    }
    return false;
}

// Tries the controls in enumeration order, so with A and the d-pad both held, A wins.
std::optional<Control> FirstPressed(const RawControls& controls) {
    for (int k = 0; k < int(Control::Count); ++k)
        if (IsPressed(controls, Control(k))) return Control(k);
    return std::nullopt;
}

const char* ControlName(Control control) {
    static constexpr std::array<const char*, size_t(Control::Count)> Names{
        "A",     "B",  "X",  "Y",        "LB",         "RB",         "LT",
        "Start", "L3", "R3", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
    // None and Count have no table entry; checking them first keeps the index inside the fourteen
    // names.
    return control == Control::None || control == Control::Count ? "—" : Names[size_t(control)];
}

ControllerMap DefaultControllerMap() {
    ControllerMap map;
    map.fill(Control::None);
    // countr_zero turns a bit into its index: A is 1 << 8, so map[8] becomes Control::A.
    const auto give = [&map](uint32_t bit, Control control) { map[size_t(std::countr_zero(bit))] = control; };
    give(B, Control::B);
    give(Y, Control::Y);
    give(Start, Control::Menu);
    give(Up, Control::DpadUp);
    give(Down, Control::DpadDown);
    give(Left, Control::DpadLeft);
    give(Right, Control::DpadRight);
    give(A, Control::A);
    give(X, Control::X);
    give(L, Control::LeftShoulder);
    give(R, Control::RightShoulder);
    return map;
}

// Bit n is set when the control mapped to console button n is pressed; a None entry never is.
uint32_t ButtonsOf(const RawControls& c, const ControllerMap& map) {
    uint32_t buttons = 0;
    for (size_t bit = 0; bit < map.size(); ++bit)
        if (IsPressed(c, map[bit])) buttons |= 1u << bit;
    // The stick is added after the map, so it gives directions even when the d-pad is mapped
    // elsewhere; StickY 0.8 sets Up, bit 4.
    if (c.StickY > DirectionThreshold) buttons |= Up;
    if (c.StickY < -DirectionThreshold) buttons |= Down;
    if (c.StickX < -DirectionThreshold) buttons |= Left;
    if (c.StickX > DirectionThreshold) buttons |= Right;
    return buttons;
}

GameControllers::GameControllers() {
    // Without SDL's subsystems the list simply stays empty.
    if (!InitSdlSubsystems(Subsystems) || QCoreApplication::instance() == nullptr) return;
    // Reached only with the subsystems up and a Qt application present; otherwise Update runs only
    // when the game calls it.
    Watch = std::make_unique<QTimer>();
    Watch->setInterval(ConnectionWatchMs);
    QObject::connect(Watch.get(), &QTimer::timeout, [this] { Update(); });
    Watch->start();
}

GameControllers::~GameControllers() {
    // The timer goes first so it cannot call Update on an object whose handles are being closed.
    Watch.reset();
    for (const Device& device : Devices)
        device.CloseHandle();
    if (SDL_WasInit(Subsystems) != 0) SDL_QuitSubSystem(Subsystems);
}

bool GameControllers::Update() {
    if (SDL_WasInit(Subsystems) == 0) return false;
    // Reads every device's state and notices new and lost devices (queued as events).
    SDL_GameControllerUpdate();
    bool changed = false;
    // Every queued event is taken so that button and axis events cannot pile up; only
    // connections and disconnections matter, the state is read directly.
    std::array<SDL_Event, 32> events;
    int count;
    do {
        // Events come in batches of 32; a full batch may mean more are waiting, so the loop
        // repeats until a batch comes back short.
        count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT);
        for (int k = 0; k < count; ++k) {
            const SDL_Event& event = events[static_cast<size_t>(k)];
            // Open comes first in the expression so that a changed already true does not cut the
            // call short.
            if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_CONTROLLERDEVICEADDED)
                changed =
                    Open(event.type == SDL_JOYDEVICEADDED ? event.jdevice.which : event.cdevice.which) ||
                    changed;
            else if (event.type == SDL_JOYDEVICEREMOVED)
                changed = Close(event.jdevice.which) || changed;
        }
    } while (count == static_cast<int>(events.size()));
    // The listener runs at most once per Update, after every event of this round, however many
    // devices came or went.
    if (changed && ListChanged) ListChanged();
    return changed;
}

bool GameControllers::Open(int deviceIndex) {
    // Added events carry a device index; the instance id stays fixed while the device is
    // connected, so it is what Devices keeps.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL announces a standard-mapped device twice, as a joystick and as a game controller.
    if (id < 0 || std::any_of(Devices.begin(), Devices.end(), [id](const Device& d) { return d.Id == id; }))
        return false;
    Device device{id, nullptr, nullptr};
    // A standard-mapped device opens as a game controller so every control can be read; otherwise
    // only as a plain joystick.
    if (SDL_IsGameController(deviceIndex) == SDL_TRUE)
        device.Controller = SDL_GameControllerOpen(deviceIndex);
    else
        device.Joystick = SDL_JoystickOpen(deviceIndex);
    // A device that fails to open is left out and the list counts as unchanged.
    if (device.Controller == nullptr && device.Joystick == nullptr) return false;
    Devices.push_back(device);
    return true;
}

// Takes SDL's instance id, as removal events carry it, not a device index; an unknown id changes
// nothing.
bool GameControllers::Close(int32_t id) {
    const auto known =
        std::find_if(Devices.begin(), Devices.end(), [id](const Device& d) { return d.Id == id; });
    if (known == Devices.end()) return false;
    known->CloseHandle();
    Devices.erase(known);
    return true;
}

std::vector<ControllerState> GameControllers::Controllers() const {
    std::vector<ControllerState> list;
    list.reserve(Devices.size());
    for (const Device& device : Devices) {
        ControllerState state;
        state.Id = device.Id;
        const char* name = device.Controller != nullptr ? SDL_GameControllerName(device.Controller)
                                                        : SDL_JoystickName(device.Joystick);
        state.Name = name != nullptr ? name : "";
        std::array<char, 33> guid{};
        SDL_Joystick* joystick =
            device.Controller != nullptr ? SDL_GameControllerGetJoystick(device.Controller) : device.Joystick;
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid.data(), int(guid.size()));
        state.Guid = guid.data();
        state.FullProfile = device.Controller != nullptr;
        if (state.FullProfile) {
            state.Raw = ReadControls(device.Controller);
            // The map is looked up by GUID on every call, so SetMap takes effect on the next
            // Controllers call.
            state.Buttons = ButtonsOf(state.Raw, MapOf(state.Guid));
            state.Leave = state.Raw.Options;
            state.Pause = state.Raw.Guide;
            state.FastForward = state.Raw.RightTrigger > DirectionThreshold;
        } else {
            // The basic profile always goes through the default map, whatever SetMap holds for its
            // GUID; Raw, Leave, Pause and FastForward keep their defaults.
            state.Buttons = ButtonsOf(ReadBasicControls(device.Joystick));
        }
        list.push_back(std::move(state));
    }
    return list;
}

void GameControllers::SetListChanged(std::function<void()> listener) {
    ListChanged = std::move(listener);
}

void GameControllers::SetMap(const std::string& guid, const ControllerMap& map) {
    // One map per model: a second SetMap for the same GUID replaces the first.
    Maps[guid] = map;
}

void GameControllers::ClearMap(const std::string& guid) {
    Maps.erase(guid);
}

ControllerMap GameControllers::MapOf(const std::string& guid) const {
    const auto found = Maps.find(guid);
    return found != Maps.end() ? found->second : DefaultControllerMap();
}

} // namespace veltrano::platform
