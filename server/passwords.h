// Passwords are kept only as Argon2id hashes, salted and slow on purpose. Hashing takes tens of
// milliseconds and tens of megabytes, so it runs on two threads of its own, off the event loop,
// fed from a bounded queue: past the bound new work is refused (the route answers 503), and
// queued work whose client has left is dropped before it costs anything.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace hub {

QString hashPassword(const QByteArray& password);
bool verifyPassword(const QString& hash, const QByteArray& password);

// Hashes running at once: each takes 64 MiB.
constexpr int HashThreads = 2;
// Hashes waiting beyond the running ones.
constexpr int HashQueueLimit = 32;

// Queues `work` for the hashing threads and then runs `done` with its result on `context`'s
// thread (not at all when `context` is gone by then). `wanted` is asked, on the event loop,
// just before the work starts; false drops it. False when the queue is full. Event loop only.
bool hashOffLoop(QObject* context, std::function<bool()> wanted, std::function<QString()> work,
                 std::function<void(QString)> done);

} // namespace hub
