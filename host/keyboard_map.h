// The keyboard's console buttons, by physical key as on a US layout: WASD or the arrows for
// the directions, Z/X (and Space) for B/A, C/V for X/Y, Q/E for L/R, Return or Enter for Start.
#pragma once

#include <cstdint>

namespace veltrano::host {

// The button bit (bit n = libretro joypad id n) of a Qt key, 0 for keys that press none.
uint32_t ButtonForKey(int qtKey);

// The keyboard's buttons for console port 1. Ctrl does what Command does on other desktops:
// while it is held, keys are shortcuts and press nothing, and pressing it releases every key.
class KeyboardButtons {
  public:
    enum class KeyResult { Handled, LeaveGame, NotOurs };

    KeyResult Press(int qtKey, bool controlHeld);
    void Release(int qtKey) { Mask &= ~ButtonForKey(qtKey); }
    void ReleaseAll() { Mask = 0; }
    uint32_t Buttons() const { return Mask; }

  private:
    uint32_t Mask = 0;
};

} // namespace veltrano::host
