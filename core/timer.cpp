/*
 * Keeps the console clock: a date packed as year << 16 | zero-based day of the year, the seconds
 * since midnight, and frame and cycle counters. The constructor seeds the date and time from the
 * host's local time. ChangeFrame adds one second every 60 frames and rolls the day and year over.
 * Reset clears only the two counters.
 */
#include "core/timer.h"

#include <ctime>

#include "core/io_ports.h"

namespace V32 {

namespace {
constexpr int32_t SecondsPerDay = 86'400;

bool IsLeapYear(uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

V32Timer::V32Timer() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so the first day of a year packs as year << 16.
    CurrentDate = (static_cast<uint32_t>(local.tm_year + 1900) << 16) | static_cast<uint32_t>(local.tm_yday);
    CurrentTime = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool V32Timer::ReadPort(int32_t localPort, V32Word& result) {
    switch (localPort) {
    case TimerCurrentDate: result = V32Word::FromBinary(CurrentDate); return true;
    case TimerCurrentTime: result = V32Word::FromInteger(CurrentTime); return true;
    case TimerFrameCounter: result = V32Word::FromInteger(FrameCounter); return true;
    case TimerCycleCounter: result = V32Word::FromInteger(CycleCounter); return true;
    default: return false;
    }
}

void V32Timer::Reset() {
    FrameCounter = CycleCounter = 0;
}

void V32Timer::ChangeFrame() {
    CycleCounter = 0;
    // Wraps after 2^31 frames (about 414 days of play) instead of overflowing.
    FrameCounter = static_cast<int32_t>(static_cast<uint32_t>(FrameCounter) + 1);
    if (FrameCounter % 60 == 0) ++CurrentTime;
    // Checked every frame, so a time set past midnight also rolls over.
    if (CurrentTime >= SecondsPerDay) {
        CurrentTime = 0;
        ++CurrentDate;
        const uint32_t year = CurrentDate >> 16;
        // In a leap year day 365 is still valid. Day 366 rolls over to day 0 of the next year.
        if ((CurrentDate & 0xFFFF) >= (IsLeapYear(year) ? 366u : 365u)) CurrentDate = (year + 1) << 16;
    }
}

} // namespace V32
