// The keyboard's console buttons, by physical key as on a US layout: WASD or the arrows for
// the directions, Z/X (and Space) for B/A, C/V for X/Y, Q/E for L/R, Return or Enter for Start.
#pragma once

#include <QStringView>
#include <cstdint>

class QKeyEvent;

namespace veltrano::host {

// The Qt key a US keyboard gives at the event's physical position. The game's letter keys go by
// position, so that WASD and the buttons sit in the same place on AZERTY, QWERTZ or Cyrillic
// keyboards: on xcb and wayland the event's native scan code is the XKB keycode (evdev code + 8),
// read through a US table. Other platforms, and synthesized events without a scan code, give
// only key(). Keys that mean the same on every layout (Space, Return, Escape, the arrows, Ctrl)
// always go by key(); a letter at any other position presses nothing.
int UsPositionKey(const QKeyEvent& event, QStringView platformName);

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
