// The memory-card resource as the application and the hub speak it: the headers that carry the
// card's digest and time stamp beside its gzip body.
#pragma once

namespace contract {

// SHA-256 of the uncompressed card, 64 lower-case hexadecimal digits.
inline constexpr char CardShaHeader[] = "X-Card-Sha";
// The time the card was stored, as the uploader wrote it; kept, never compared.
inline constexpr char CardUpdatedHeader[] = "X-Card-Updated";

} // namespace contract
