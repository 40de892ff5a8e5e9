// The four pad slots phones take, and each connection's buttons. The pad thread changes them as
// messages arrive; the main thread reads them every video frame. One lock guards the slot table
// and every connection's buttons, last-seen time and slot; the per-slot latches are atomic so a
// tap pressed and released between two frames is still seen once. Times are seconds of a
// monotonic clock that the caller passes in.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phonepad/pad_presence.h"

namespace veltrano::phonepad {

constexpr int Slots = 4;
// A left phone's slot waits this long for it to come back.
constexpr double Reservation = 10.0;
// Held buttons count only while the phone's last button message is younger than this.
constexpr double Freshness = 1.0;

// The session side of one WebSocket connection. Its fields are guarded by the sessions' lock.
struct PadClient {
    int Fd = -1;
    uint16_t Buttons = 0;
    double Seen = 0;
    int Slot = -1;
};

// What the pad thread must do after a message, in this order.
struct PadAction {
    enum class Kind { Send, Drop } What;
    PadClient* Client;
    std::string Text;
};

class PadSessions {
  public:
    // Pad thread.
    std::vector<PadAction> HandleText(PadClient& client, std::string_view payload, double now);
    // The connection is going away: its slot, if it still holds it, is reserved from now.
    void Release(PadClient& client, double now);
    // Clears a slot for good; gives the connection that held it, now without a slot.
    PadClient* Disconnect(int slot);

    // Main thread.
    // Bit n set when a physical controller drives port n: phones never get those slots.
    void SetPhysical(uint32_t ports) { Physical.exchange(ports); }
    uint32_t PhysicalPorts() const { return Physical.load(); }
    uint32_t Read(int slot, double now);
    bool Has(int slot, double now) const;
    std::optional<std::string> Name(int slot, double now) const;
    PadPresence PresenceOf(int slot, double now) const;
    long Held() const;
    // The first port a new controller may take: not used by another controller, no phone
    // connected to it, and free or lapsed. -1 when there is none.
    int PortForController(std::bitset<Slots> used, double now) const;

  private:
    struct Slot {
        std::string Id; // empty: free
        std::string Name;
        PadClient* Client = nullptr;
        double LeftAt = 0;
    };
    bool Reserved(const Slot& slot, double now) const;
    bool Open(const Slot& slot, double now) const; // free or lapsed, nobody connected
    bool IsPhysical(size_t slot, uint32_t physical) const { return (physical >> slot & 1) != 0; }
    void ButtonWord(PadClient& client, std::string_view payload, double now);
    void Bye(PadClient& client);
    std::vector<PadAction> Hello(PadClient& client, std::string_view payload, double now);

    mutable std::mutex Lock;
    std::array<Slot, Slots> Table;
    std::array<std::atomic<uint32_t>, Slots> Latch{};
    std::atomic<uint32_t> Physical{0};
};

} // namespace veltrano::phonepad
