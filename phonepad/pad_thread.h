// Helpers for work on the pad thread, shared by the pad server and the relay's pipes.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <unistd.h>

namespace veltrano::phonepad {

// Runs work on the thread of the queue object and waits for it.
inline void OnQueue(QObject* queue, const std::function<void()>& work) {
    if (QThread::currentThread() == queue->thread())
        work();
    else
        QMetaObject::invokeMethod(queue, work, Qt::BlockingQueuedConnection);
}

// Closes a connection's socket and frees its record once the handler now running has returned:
// the record may still be on its stack, and the socket number must not be reused before then.
template <class Record> void FreeLater(QObject* queue, int fd, std::unique_ptr<Record> record) {
    QMetaObject::invokeMethod(
        queue,
        [fd, raw = record.release()] {
            // The record's notifier goes first: it must not watch a closed socket.
            delete raw;
            close(fd);
        },
        Qt::QueuedConnection);
}

} // namespace veltrano::phonepad
