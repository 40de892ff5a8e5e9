// Notices a pad that drops during a game: a phone whose connection is gone (its port reserved
// for its return) or a controller that was unplugged, on a port the game was being played
// with. The game pauses on such a loss and may resume on its own once every lost pad is back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace veltrano::host {

// One console port as the player sees it at a frame task. Dropped: a phone's connection is gone
// and its port reserved, or a controller was unplugged since the previous task. Empty: nobody,
// also after a phone said goodbye, which is no loss.
struct PortPresence {
    enum class State { Empty, Present, Dropped } What = State::Empty;
    std::string Name;                  // the phone's or controller's name
    std::optional<double> SecondsLeft; // a dropped phone's reservation
};
using PortPresences = std::array<PortPresence, 4>;

// A pad lost on a port, and the line the pause shows for it.
struct LostPad {
    int Port = 0;
    std::string Name;
    std::optional<double> SecondsLeft;
};
// "P2 (Anna) lost the connection — waiting 10 s", the seconds rounded up; without a
// reservation (a controller, or a phone whose reservation ran out) the line ends after
// "connection".
std::string LostPadText(const LostPad& pad);

class PadWatch {
  public:
    // Feeds this frame task's ports; true when a pad of a port dropped (the moment to pause).
    bool Update(const PortPresences& ports);
    // The pads lost and not yet back, with their reservations as of the last update.
    const std::vector<LostPad>& Lost() const { return Missing; }
    // Forgets the losses (the player chose to go on without them).
    void Forget() { Missing.clear(); }

  private:
    std::array<std::string, 4> Seen; // the name of the pad each port had, "" for none
    std::array<bool, 4> Had{};
    std::vector<LostPad> Missing;
};

} // namespace veltrano::host
