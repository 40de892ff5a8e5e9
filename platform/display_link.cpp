/*
 * A worker thread waits until each point of a fixed time grid, then posts the frame task to the
 * context's thread. The shared Pending flag allows one queued post at a time. Stop wakes the
 * worker and joins it.
 */
#include "platform/display_link.h"

#include <QMetaObject>
#include <QScreen>

namespace veltrano::platform {

using Clock = std::chrono::steady_clock;

DisplayLink::DisplayLink(QObject* context, std::function<void()> frameTask)
    : Context(context), State(std::make_shared<Shared>()) {
    State->FrameTask = std::move(frameTask);
}

DisplayLink::~DisplayLink() {
    Stop();
}

void DisplayLink::Start(double refreshHz) {
    if (Thread.joinable()) return;
    Stopping = false;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshHz));
    Thread = std::thread([this, period] { Run(period); });
}

void DisplayLink::Stop() {
    if (!Thread.joinable()) return;
    {
        std::lock_guard lock(StopMutex);
        // Set under the mutex the worker waits with, so the notify cannot land between its check
        // of Stopping and its sleep.
        Stopping = true;
    }
    StopSignal.notify_all();
    Thread.join();
}

bool DisplayLink::Running() const {
    return Thread.joinable();
}

double DisplayLink::NominalRate(const QScreen* screen) {
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return rate > 0 ? rate : 60.0;
}

void DisplayLink::Run(Clock::duration period) {
    auto next = Clock::now() + period;
    std::unique_lock lock(StopMutex);
    while (!StopSignal.wait_until(lock, next, [this] { return Stopping; })) {
        Tick();
        // Ticks stay on the grid set at start; after a stall the missed ones are skipped, not
        // caught up in a burst.
        next += period;
        const auto now = Clock::now();
        // With a 16 ms period, next at 116 and now at 150 give 1 + 2 periods (34 / 16 rounded
        // down), so next becomes 164, the first grid point after now.
        if (next <= now) next += (1 + (now - next) / period) * period;
    }
}

void DisplayLink::Tick() {
    if (State->Pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        Context,
        [state = State] {
            // Cleared before the task runs, so a tick during a long task queues the next frame
            // instead of being dropped.
            state->Pending.store(false);
            state->FrameTask();
        },
        Qt::QueuedConnection);
}

} // namespace veltrano::platform
