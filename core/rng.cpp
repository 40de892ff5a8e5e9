#include "core/rng.h"

#include "core/io_ports.h"

namespace V32 {

// A read yields the state, then advances it.
bool V32RNG::ReadPort(int32_t localPort, V32Word& result) {
    if (localPort != RNGCurrentValue) return false;
    result = V32Word::FromInteger(CurrentValue);
    CurrentValue = static_cast<int32_t>((static_cast<int64_t>(CurrentValue) * 48'271) % 2'147'483'647);
    return true;
}

// A write seeds the generator; zero would stick forever, so it is ignored.
bool V32RNG::WritePort(int32_t localPort, V32Word value) {
    if (localPort != RNGCurrentValue) return false;
    if (value.AsBinary != 0) CurrentValue = static_cast<int32_t>(value.AsBinary & 0x7FFFFFFF);
    return true;
}

} // namespace V32
