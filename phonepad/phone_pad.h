// The pad registry as the player sees it: which console port each physical controller drives,
// and (once phones can join) the phones' buttons. Physical controllers with the full profile
// take the first free ports in connection order and keep them while connected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltrano::platform {
class GameControllers;
}

class VLTPhonePad {
  public:
    // The controllers the registry follows; set once at start-up, before any other call.
    static void UseControllers(veltrano::platform::GameControllers* controllers);

    // Brings the controller-to-port map in line with the connected controllers.
    static void RefreshPads();
    // The port (0-3) of a controller (by its id); a controller without a port drives port 0.
    static int gamepadOfController(int32_t controllerId);
    // The name of the controller on a port ("Controller" when it has none), or nothing.
    static std::optional<std::string> nameOfController(int port);
    // Bit n set when a physical controller has port n.
    static uint32_t physicalGamepads();

    // Phones: none can join yet, so every port answers "no phone".
    static uint32_t buttonsForGamepad(int port);
    static bool hasGamepad(int port);
};
