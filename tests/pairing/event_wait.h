// Runs the event loop (the sheet's refresh, sockets) until a condition holds.
#pragma once

#include <QApplication>
#include <QThread>

// True once the condition holds; false when it still does not after 5 s.
template <typename Condition> bool RunEventsUntil(Condition condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return condition();
}
