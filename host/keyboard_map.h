// The keyboard's console buttons, by physical key as on a US layout: WASD or the arrows for
// the directions, Z/X (and Space) for B/A, C/V for X/Y, Q/E for L/R, Return or Enter for Start.
#pragma once

#include <cstdint>

namespace veltrano::host {

// The button bit (bit n = libretro joypad id n) of a Qt key, 0 for keys that press none.
uint32_t ButtonForKey(int qtKey);

} // namespace veltrano::host
