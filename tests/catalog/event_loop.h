// Runs the Qt event loop until a condition holds, so asynchronous work (transfers, posted
// completions) can finish inside a test.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace testing_support {

// True when `done` held before `timeoutMs` ran out.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testing_support
