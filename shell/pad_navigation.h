// Pad navigation between games: game controllers and phones move through the screens with the six
// navigation commands. A press acts at once; a held direction repeats after 0.4 s and then every
// 0.12 s; select and back never repeat. After a game, buttons still held from it (the one that
// ended it) do nothing until every button has been let go. The clock is passed in, so the rules
// are tested without waiting.
#pragma once

#include <cstdint>
#include <optional>

#include "navigation/navigation.h"

namespace veltrano::host {

// Navigation bits: bit 0 up, 1 down, 2 left, 3 right, 4 select, 5 back.
constexpr uint32_t NavUp = 1, NavDown = 2, NavLeft = 4, NavRight = 8, NavSelect = 16, NavBack = 32;

// A game controller's console buttons (bit n = libretro joypad id n) and its options button:
// the d-pad (or stick), A selects, B or the options button goes back.
uint32_t NavBitsOfController(uint32_t buttons, bool options);
// A controller with only the basic profile: the d-pad, A selects, X goes back.
uint32_t NavBitsOfBasicController(uint32_t buttons);
// The phones' ORed button words: the d-pad, Start or A selects, B or "leave the game" goes back.
uint32_t NavBitsOfPhones(uint32_t buttons);

class PadNavigator {
  public:
    static constexpr double FirstRepeat = 0.4;
    static constexpr double NextRepeat = 0.12;

    // One poll with the bits held now, at `now` seconds. `sheet` tells whether a sheet is over
    // the window (there only up and down repeat). The command to send, if any.
    std::optional<VLTNav> poll(uint32_t bits, double now, bool sheet);
    // A game ended: what is held now was held in the game and must be let go first.
    void gameEnded() { held = -1; }

  private:
    int32_t held = 0;
    double repeatAt = 0;
};

} // namespace veltrano::host
