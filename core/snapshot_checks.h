// Checks a snapshot's values before it is restored. A snapshot comes from outside (a file a
// frontend hands over), and the devices index tables and convert floats with what it holds,
// so anything the console itself could never have produced is refused.
#pragma once

#include <cstdint>

namespace V32 {

class V32Console;

bool SnapshotValuesArePlausible(const V32Console& console, const uint8_t* buffer);

} // namespace V32
