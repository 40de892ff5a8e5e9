// Counts attempts per key (a client address, an account) over a sliding window, for the hub's
// limits on sign-ins, reset mails, sign-ups and usage events. Nothing is ever refused for good:
// an attempt leaves the count once it is older than the window. The table is bounded; when it
// is full of live keys it starts again empty (failing open rather than refusing new clients).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace hub {

class Throttle {
  public:
    // `limit` attempts per `windowSeconds`; `clock` gives seconds (tests move it).
    Throttle(int limit, int windowSeconds, std::function<double()> clock = {});

    // Attempts of `key` still inside the window.
    int count(const QString& key);
    // Records an attempt unless the key is at its limit; false when it is.
    bool take(const QString& key);
    // Records an attempt whatever the count.
    void record(const QString& key);
    void forget(const QString& key);
    // Whole seconds until the key's oldest attempt leaves the window (at least 1).
    int retryAfter(const QString& key);

    static constexpr qsizetype MaxKeys = 100'000;

  private:
    QList<double>& attempts(const QString& key);

    const int Limit;
    const double Window;
    std::function<double()> Clock;
    QHash<QString, QList<double>> Keys;
};

} // namespace hub
