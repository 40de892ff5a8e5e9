#include "player/frame_pacing.h"

#include <algorithm>

namespace veltrano::host {

namespace {
constexpr double FramePeriod = 1.0 / 60.0;
// A frame is run when at least this much is owed: two milliseconds of slack for jitter.
constexpr double FrameThreshold = FramePeriod - 0.002;
constexpr double LateRefresh = 1.0 / 24.0;
constexpr double MostOwed = 0.1;
} // namespace

int FramePacer::FramesToRun(double now) {
    const double elapsed = now - LastTime;
    LastTime = now;
    if (NearSixtyHertz()) return elapsed > LateRefresh ? 2 : 1;

    Accumulator += elapsed;
    if (Accumulator > MostOwed) Accumulator = FramePeriod;
    if (Accumulator < FrameThreshold) return 0;
    Accumulator -= FramePeriod;
    if (Accumulator < FrameThreshold) return 1;
    Accumulator -= FramePeriod;
    return 2;
}

int FramePacer::FramesToRun(double now, bool fastForward) {
    const int paced = FramesToRun(now);
    return fastForward ? std::min(FastForwardFactor, paced * FastForwardFactor) : paced;
}

} // namespace veltrano::host
