// A virtual game controller for tests: SDL lists it like a real one, and its controls are set
// through its own handle.
#pragma once

#include <SDL.h>

namespace testing_support {

class VirtualPad {
  public:
    explicit VirtualPad(SDL_JoystickType type, const char* name = nullptr) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX; // SDL maps button n to controller button n
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        Handle = SDL_JoystickOpen(index);
        Id = SDL_JoystickInstanceID(Handle);
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Press(SDL_GameControllerButton button, bool down = true) {
        SDL_JoystickSetVirtualButton(Handle, button, down ? 1 : 0);
    }
    void Tilt(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(Handle, axis, value); }
    void Detach() {
        if (Handle == nullptr) return;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == Id) SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(Handle);
        Handle = nullptr;
    }

    int32_t Id = -1;

  private:
    SDL_Joystick* Handle = nullptr;
};

} // namespace testing_support
