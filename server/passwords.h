// Passwords are kept only as Argon2id hashes, salted and slow on purpose. Hashing takes tens of
// milliseconds and tens of megabytes, so it runs on a small pool of its own, off the event loop.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace hub {

QString hashPassword(const QByteArray& password);
bool verifyPassword(const QString& hash, const QByteArray& password);

// Runs `work` on the hashing pool and then `done` with its result on `context`'s thread (not at
// all when `context` is gone by then).
void hashOffLoop(QObject* context, std::function<QString()> work, std::function<void(QString)> done);

} // namespace hub
