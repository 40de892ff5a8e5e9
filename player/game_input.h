// What a game reads from its pads at every frame task: the four ports' button masks from the
// keyboard, the controllers and the phones, and the player's own requests on top: leave the
// game (Escape, a controller's options button, a phone's exit), open the pause menu (a
// controller's guide button, a phone's menu control), fast-forward (a controller's right
// trigger), and which ports lost their pad.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "player/console_frames.h"
#include "player/pad_watch.h"

namespace veltrano::platform {
class GameControllers;
}

namespace veltrano::host {

// The phone word's bits beyond the console's twelve: bit 15 leaves the game, bit 14 opens the
// pause menu.
inline constexpr uint32_t ConsoleButtons = 0xFFF;
inline constexpr uint32_t PhoneLeave = 0x8000;
inline constexpr uint32_t PhoneMenu = 0x4000;

struct GatheredInput {
    PortMasks Masks{};
    bool Leave = false;
    bool Menu = false; // pressed since the previous gathering
    bool FastForward = false;
    PortPresences Ports;
};

class GameInput {
  public:
    explicit GameInput(platform::GameControllers& controllers) : Controllers(controllers) {}

    // Reads every source once; port 1 gets the keyboard's buttons too.
    GatheredInput Gather(uint32_t keyboardButtons);
    // Buttons held at the next gathering stay away from the game until released: the button
    // that closed the pause menu must not land in the game.
    void HoldBackHeldButtons() { HoldBackNext = true; }

  private:
    void ApplyHoldBack(PortMasks& masks);

    platform::GameControllers& Controllers;
    bool MenuBefore = false;
    bool HoldBackNext = false;
    PortMasks HeldBack{};
    // The controllers seen at the previous gathering: their port and name, to notice an unplug.
    std::map<int32_t, std::pair<int, std::string>> KnownControllers;
};

} // namespace veltrano::host
