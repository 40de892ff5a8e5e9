/*
 * Counts attempts over a sliding window in one of two stores chosen at construction. The first is
 * a hash from key to timestamp lists, trimmed on each access. The second, when given Storage, is
 * the attempts table, holding SHA-256 hex digests of keys and times in milliseconds. Every public
 * call branches on `Shared`. The clock gives seconds as a double, converted at the storage
 * boundary.
 */
#include "server/throttle.h"

#include "server/storage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <cmath>

namespace hub {

namespace {

// Rounds to the nearest millisecond: 1.2345 s gives 1235.
qint64 milliseconds(double seconds) {
    return qint64(std::llround(seconds * 1000));
}

} // namespace

Throttle::Throttle(int limit, int windowSeconds, std::function<double()> clock)
    : Limit(limit), Window(windowSeconds), Clock(std::move(clock)) {
    if (!Clock) Clock = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
}

Throttle::Throttle(Storage* shared, QString kind, int limit, int windowSeconds)
    : Throttle(limit, windowSeconds) {
    Shared = shared;
    Kind = std::move(kind);
}

QList<double>& Throttle::attempts(const QString& key) {
    const double now = Clock();
    // Only before adding a new key: expired keys go first, and if live keys still fill the table,
    // all are dropped.
    if (!Keys.contains(key) && Keys.size() >= MaxKeys) {
        for (auto it = Keys.begin(); it != Keys.end();)
            it = (it->isEmpty() || now - it->last() >= Window) ? Keys.erase(it) : std::next(it);
        if (Keys.size() >= MaxKeys) Keys.clear();
    }
    // Creates an empty entry for an unseen key; count removes it again when it stays empty.
    QList<double>& times = Keys[key];
    while (!times.isEmpty() && now - times.first() >= Window)
        times.removeFirst();
    return times;
}

QString Throttle::sharedKey(const QString& key) const {
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QList<double> Throttle::sharedAttempts(const QString& key) {
    const Stored<QList<qint64>> stored =
        Shared->attempts(Kind, sharedKey(key), milliseconds(Clock() - Window), Limit);
    QList<double> times;
    if (stored.ok())
        for (qint64 at : *stored)
            times.append(double(at) / 1000);
    return times;
}

// Old attempts leave the table about once a window, by whichever hub counts next.
void Throttle::pruneShared() {
    const double now = Clock();
    // Pruned starts at 0, so the first shared take or record prunes.
    if (now - Pruned < Window) return;
    Pruned = now;
    Shared->pruneAttempts(Kind, milliseconds(now - Window));
}

int Throttle::count(const QString& key) {
    if (Shared) return int(sharedAttempts(key).size());
    const int counted = int(attempts(key).size());
    if (counted == 0) Keys.remove(key);
    return counted;
}

bool Throttle::take(const QString& key) {
    if (Shared) {
        pruneShared();
        const double now = Clock();
        const Stored<bool> taken =
            Shared->takeAttempt(Kind, sharedKey(key), milliseconds(now), milliseconds(now - Window), Limit);
        // A database error lets the attempt through.
        return !taken.ok() || *taken;
    }
    QList<double>& times = attempts(key);
    if (times.size() >= Limit) return false;
    times.append(Clock());
    return true;
}

void Throttle::record(const QString& key) {
    if (Shared) {
        pruneShared();
        Shared->addAttempt(Kind, sharedKey(key), milliseconds(Clock()));
        return;
    }
    QList<double>& times = attempts(key);
    times.append(Clock());
    // Only the latest `Limit` attempts matter to any answer.
    while (times.size() > Limit)
        times.removeFirst();
}

void Throttle::forget(const QString& key) {
    if (Shared)
        Shared->forgetAttempts(Kind, sharedKey(key));
    else
        Keys.remove(key);
}

int Throttle::retryAfter(const QString& key) {
    // The oldest of the latest `Limit` attempts (the shared list comes latest first).
    const QList<double> times = Shared ? sharedAttempts(key) : attempts(key);
    if (times.isEmpty()) return 1;
    const double oldest = Shared ? times.last() : times.first();
    // With a 60 s window, an oldest attempt 20 s old gives 40; one 59.5 s old gives ceil(0.5) = 1.
    return std::max(1, int(std::ceil(Window - (Clock() - oldest))));
}

} // namespace hub
