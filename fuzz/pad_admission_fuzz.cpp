// Drives the pad server's admission with arbitrary sequences of arrivals, upgrades and departures
// from a handful of addresses, keeping the connections as the server would. Whatever the sequence,
// the server never holds more than its limits, never more than an address's share from one
// address, and never drops a phone that plays to make room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "phonepad/pad_admission.h"

using veltrano::phonepad::AdmissionLimits;
using veltrano::phonepad::Admit;
using veltrano::phonepad::HeldConnection;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Small limits, so that short inputs reach them.
    const AdmissionLimits limits{size_t(data[0] % 12) + 1, size_t(data[1] % 6) + 1};
    std::vector<HeldConnection> held;
    uint64_t serial = 0;
    for (size_t index = 2; index < size; ++index) {
        const uint8_t step = data[index];
        const uint32_t address = step & 7u;
        switch (step >> 6) {
        case 0:
        case 1: { // a connection arrives
            const auto admission = Admit(held, address, limits);
            if (admission.Evict) {
                const auto evicted = std::find_if(held.begin(), held.end(), [&](const HeldConnection& c) {
                    return c.Serial == *admission.Evict;
                });
                if (evicted == held.end() || evicted->Playing) __builtin_trap();
                held.erase(evicted);
            }
            if (admission.Admit) held.push_back({++serial, address, false});
            break;
        }
        case 2: // the connection at this place upgrades
            if (!held.empty()) held[(step & 63u) % held.size()].Playing = true;
            break;
        default: // the connection at this place goes
            if (!held.empty()) held.erase(held.begin() + std::ptrdiff_t((step & 63u) % held.size()));
        }
        if (held.size() > limits.Total) __builtin_trap();
        for (const HeldConnection& connection : held)
            if (size_t(std::count_if(held.begin(), held.end(), [&](const HeldConnection& c) {
                    return c.Address == connection.Address;
                })) > limits.PerAddress)
                __builtin_trap();
    }
    return 0;
}
