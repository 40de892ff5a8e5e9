// How a computer proves to the relay that it holds the pairing key of the room it opens. The
// room is named by the key's SHA-256; knowing the name is not enough to become the room's host:
// the host's upgrade request carries the key itself in this header (over TLS in production, and
// never in the address, so no access log keeps it). The relay checks that its SHA-256 is the
// room's name. Phones, which only join, send nothing more than the room's name.
#pragma once

namespace contract {

inline constexpr char RelayKeyHeader[] = "X-Veltrano-Pairing-Key";

} // namespace contract
