// Which connections the pad server holds when more arrive than it will hold. A connection from an
// address that already has its share is refused; at the total limit, the oldest connection that is
// not a WebSocket (a head still arriving, or a plain answer closing) makes way for the new one, so
// phones that play are never pushed out by connections that only hold a place (those go at their
// head deadline or grace period anyway). Pure: the
// server describes what it holds, the fuzz target checks the limits hold for any sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltrano::phonepad {

struct AdmissionLimits {
    size_t Total = 64;
    size_t PerAddress = 16;
};

struct HeldConnection {
    uint64_t Serial = 0;  // order of arrival
    uint32_t Address = 0; // the peer's IPv4 address
    bool Playing = false; // upgraded to a WebSocket
};

struct Admission {
    bool Admit = false;
    std::optional<uint64_t> Evict; // the serial of the connection to drop first
};

Admission Admit(const std::vector<HeldConnection>& held, uint32_t address, AdmissionLimits limits);

} // namespace veltrano::phonepad
