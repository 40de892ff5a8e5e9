// Counts attempts per key (a client address, an account) over a sliding window, for the hub's
// limits on sign-ins, reset mails, sign-ups and usage events. Nothing is ever refused for good:
// an attempt leaves the count once it is older than the window.
//
// In memory the table is bounded; when it is full of live keys it starts again empty (failing
// open rather than refusing new clients). Shared, the counts live in the database, so a limit
// holds across every hub on it: a client sent to another hub by the proxy counts on. Shared keys
// are stored as digests, so a row has the same size whatever a client sends, and a database that
// fails counts nothing (the request it guards then fails on the database anyway).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace hub {

class Storage;

class Throttle {
  public:
    // `limit` attempts per `windowSeconds`, kept in memory; `clock` gives seconds (tests move it).
    Throttle(int limit, int windowSeconds, std::function<double()> clock = {});
    // The same, counted in `shared` under the name `kind` when it is given, else in memory.
    Throttle(Storage* shared, QString kind, int limit, int windowSeconds);

    // Attempts of `key` still inside the window (at most the limit).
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
    // The shared counterparts: the newest attempts (up to the limit) in seconds, latest first.
    QList<double> sharedAttempts(const QString& key);
    QString sharedKey(const QString& key) const;
    void pruneShared();

    const int Limit;
    const double Window;
    std::function<double()> Clock;
    QHash<QString, QList<double>> Keys;
    Storage* Shared = nullptr;
    QString Kind;
    double Pruned = 0;
};

} // namespace hub
