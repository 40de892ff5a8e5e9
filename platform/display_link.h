// A display-refresh timer: a thread of its own ticks at the screen's refresh rate on the
// monotonic clock and posts one frame task at a time to the main thread. A tick that comes
// while a task is still queued is dropped, so a slow main thread never builds up a backlog.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class QScreen;

namespace veltrano::platform {

class DisplayLink {
  public:
    // The task runs on the thread of `context` (the main thread's application object or a widget).
    DisplayLink(QObject* context, std::function<void()> frameTask);
    ~DisplayLink(); // stops
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void Start(double refreshHz);
    void Stop();
    bool Running() const;

    // The screen's nominal refresh rate; 60 Hz when the screen does not say.
    static double NominalRate(const QScreen* screen);

  private:
    // What a posted task needs: it may still run after this object is gone.
    struct Shared {
        std::function<void()> FrameTask;
        std::atomic<bool> Pending{false};
    };

    void Run(std::chrono::steady_clock::duration period);
    void Tick();

    QObject* Context;
    std::shared_ptr<Shared> State;
    std::mutex StopMutex;
    std::condition_variable StopSignal;
    bool Stopping = false; // guarded by StopMutex
    std::thread Thread;
};

} // namespace veltrano::platform
