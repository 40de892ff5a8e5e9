// Seconds on a clock that never jumps, for pacing and time-outs.
#pragma once

namespace veltrano::platform {

double MonotonicSeconds();

} // namespace veltrano::platform
