/*
 * Reads the steady clock as fractional seconds since its own epoch, which never jumps like the
 * wall clock.
 */
#include "platform/monotonic_clock.h"

#include <chrono>

namespace veltrano::platform {

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace veltrano::platform
