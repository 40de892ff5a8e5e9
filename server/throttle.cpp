#include "server/throttle.h"

#include <QDateTime>
#include <cmath>

namespace hub {

Throttle::Throttle(int limit, int windowSeconds, std::function<double()> clock)
    : Limit(limit), Window(windowSeconds), Clock(std::move(clock)) {
    if (!Clock) Clock = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
}

QList<double>& Throttle::attempts(const QString& key) {
    const double now = Clock();
    if (!Keys.contains(key) && Keys.size() >= MaxKeys) {
        for (auto it = Keys.begin(); it != Keys.end();)
            it = (it->isEmpty() || now - it->last() >= Window) ? Keys.erase(it) : std::next(it);
        if (Keys.size() >= MaxKeys) Keys.clear();
    }
    QList<double>& times = Keys[key];
    while (!times.isEmpty() && now - times.first() >= Window)
        times.removeFirst();
    return times;
}

int Throttle::count(const QString& key) {
    const int counted = int(attempts(key).size());
    if (counted == 0) Keys.remove(key);
    return counted;
}

bool Throttle::take(const QString& key) {
    QList<double>& times = attempts(key);
    if (times.size() >= Limit) return false;
    times.append(Clock());
    return true;
}

void Throttle::record(const QString& key) {
    QList<double>& times = attempts(key);
    times.append(Clock());
    // Only the latest `Limit` attempts matter to any answer.
    while (times.size() > Limit)
        times.removeFirst();
}

void Throttle::forget(const QString& key) {
    Keys.remove(key);
}

int Throttle::retryAfter(const QString& key) {
    const QList<double>& times = attempts(key);
    if (times.isEmpty()) return 1;
    return std::max(1, int(std::ceil(Window - (Clock() - times.first()))));
}

} // namespace hub
