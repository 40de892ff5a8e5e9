// The keyboard's console buttons, by physical key as on a US layout: WASD or the arrows for
// the directions, Z/X (and Space) for B/A, C/V for X/Y, Q/E for L/R, Return or Enter for Start.
#pragma once

#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

class QKeyEvent;

namespace veltrano::host {

// The Qt key a US keyboard gives at the event's physical position. The game's letter keys go by
// position, so that WASD and the buttons sit in the same place on AZERTY, QWERTZ or Cyrillic
// keyboards: on xcb and wayland the event's native scan code is the XKB keycode (evdev code + 8),
// read through a US table. Other platforms, and synthesized events without a scan code, give
// only key(). Keys that mean the same on every layout (Space, Return, Escape, the arrows, Ctrl)
// always go by key(); a letter at any other position presses nothing.
int UsPositionKey(const QKeyEvent& event, QStringView platformName);

// Which keys press which console button: (Qt key at its US position, button bit) pairs. A key
// presses one button; a button may have several keys.
using KeyboardMap = std::vector<std::pair<int, uint32_t>>;
// The standard layout: WASD and the arrows, Z/X/Space, C/V, Q/E, Return and Enter.
const KeyboardMap& DefaultKeyboardMap();
// The button bit (bit n = libretro joypad id n) of a Qt key, 0 for keys that press none.
uint32_t ButtonForKey(int qtKey, const KeyboardMap& map = DefaultKeyboardMap());
// The map with `button` on `key` alone: the button's other keys and the key's other button go.
KeyboardMap AssignKey(KeyboardMap map, uint32_t button, int qtKey);
// Keys the player keeps for the player itself, never given to a console button: Escape, the
// pause menu (P, Pause), states (F5, F8), screenshots (F12), full screen (F11), fast-forward (Tab).
bool IsReservedKey(int qtKey);

// The keyboard's buttons for console port 1. Ctrl does what Command does on other desktops:
// while it is held, keys are shortcuts and press nothing, and pressing it releases every key.
class KeyboardButtons {
  public:
    enum class KeyResult { Handled, LeaveGame, NotOurs };

    KeyResult Press(int qtKey, bool controlHeld);
    void Release(int qtKey) { Mask &= ~ButtonForKey(qtKey, Map); }
    void ReleaseAll() { Mask = 0; }
    uint32_t Buttons() const { return Mask; }
    // Keys already down keep their buttons until released.
    void SetMap(KeyboardMap map) { Map = std::move(map); }
    const KeyboardMap& CurrentMap() const { return Map; }

  private:
    uint32_t Mask = 0;
    KeyboardMap Map = DefaultKeyboardMap();
};

} // namespace veltrano::host
