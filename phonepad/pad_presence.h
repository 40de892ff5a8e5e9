// Who is on a phone slot: a connected phone, a phone that dropped and may come back within its
// reservation (with the seconds left), or nobody. The player pauses a game on a dropped phone
// and counts the reservation down on screen.
#pragma once

#include <string>

namespace veltrano::phonepad {

struct PadPresence {
    enum class State { None, Connected, Reserved } What = State::None;
    std::string Name;
    double SecondsLeft = 0;
};

} // namespace veltrano::phonepad
