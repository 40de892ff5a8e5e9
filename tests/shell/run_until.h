// Runs the event loop of a test in a real window until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing_support {

// Runs the event loop until `done` holds or `seconds` pass; whether it held.
template <typename Condition> bool RunUntil(Condition done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

} // namespace testing_support
