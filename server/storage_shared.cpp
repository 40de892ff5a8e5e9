// What the hubs of one database share to act as one: the token signing keys, the counts behind
// the limits per address and account, and the relay rooms open on each hub.
#include "server/storage.h"
#include "server/storage_statements.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace hub {

using sql::failure;
using sql::now;

// Runs `work` in one transaction and commits only when it answers true. A false answer or an error
// rolls back whatever `work` wrote and is returned unchanged. On PostgreSQL, a transaction-scoped
// advisory lock numbered from `name` makes calls with the same name, from any hub on the database,
// run one after another. That way a count followed by an insert inside `work` cannot interleave
// with another. Other drivers take no lock here.
Stored<bool> Storage::exclusively(const QString& name, const std::function<Stored<bool>()>& work) {
    if (!Database.transaction()) return failure(QSqlQuery(Database), Database);
    // Every exit after the transaction has begun passes through this, so no path returns with the
    // transaction still open.
    auto rollback = [&](Stored<bool> answer) {
        Database.rollback();
        return answer;
    };
    if (Database.driverName() == "QPSQL") {
        // Released with the transaction. The lock's number is the name's digest, cut to 64 bits.
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
        // Taken before `work` runs, so all of its statements run under the lock; a second caller
        // with the same number waits here until the first commits or rolls back.
        Lent lock(*this, "SELECT pg_advisory_xact_lock(?)");
        if (!lock.exec({qFromBigEndian<qint64>(digest.constData())}))
            return rollback(failure(lock.query(), Database));
    }
    const Stored<bool> answer = work();
    // A false answer is a refusal rather than an error, but it still rolls back.
    if (!answer.ok() || !*answer) return rollback(answer);
    if (!Database.commit()) return rollback(failure(QSqlQuery(Database), Database));
    return true;
}

// Current keys (retired 0) come first, then retired ones by latest retirement, so `first()` is the
// key to sign with; retired values 0, 900, 500 come out in that order.
Stored<QList<SigningKey>> Storage::signingKeys() {
    HUB_RUN(query,
            "SELECT id, secret, created, retired FROM signing_keys "
            "ORDER BY CASE WHEN retired = 0 THEN 0 ELSE 1 END, retired DESC",
            {});
    QList<SigningKey> keys;
    while (query.next())
        keys.append({query.value(0).toString(), query.value(1).toByteArray(), query.value(2).toLongLong(),
                     query.value(3).toLongLong()});
    return keys;
}

// With `rotate`, every current key is retired at `now()` and the new one inserted in the same
// transaction, so readers see either the old current key or the new one. Answers true when stored,
// false when the insert failed but a current key exists, else the insert's error.
Stored<bool> Storage::addSigningKey(const SigningKey& key, bool rotate) {
    QList<std::pair<QString, QVariantList>> statements;
    if (rotate) statements.append({"UPDATE signing_keys SET retired = ? WHERE retired = 0", {now()}});
    statements.append({"INSERT INTO signing_keys (id, secret, created, retired) VALUES (?, ?, ?, 0)",
                       {key.id, key.secret, key.created}});
    const Stored<Done> added = transaction(statements);
    if (added.ok()) return true;
    // Without rotating, another hub's current key makes the insert fail: that is an answer.
    if (!rotate) {
        const Stored<QList<SigningKey>> keys = signingKeys();
        // If this re-read fails or finds no current key, the insert's own error is what the caller
        // gets.
        if (keys.ok() && !keys->isEmpty() && keys->first().retired == 0) return false;
    }
    return added.error();
}

// The `retired <> 0` test keeps the current key whatever the cut-off; with 1000, a key retired at
// 900 goes and one retired at 1200 stays.
Stored<Done> Storage::forgetSigningKeys(qint64 retiredBefore) {
    HUB_RUN(query, "DELETE FROM signing_keys WHERE retired <> 0 AND retired < ?", {retiredBefore});
    return Done{};
}

// Latest first and at most `newest` rows, strictly after `since`; Throttle passes its limit, so a
// busy key reads no more rows than a decision needs.
Stored<QList<qint64>> Storage::attempts(const QString& kind, const QString& key, qint64 since, int newest) {
    HUB_RUN(query, "SELECT at FROM attempts WHERE kind = ? AND key = ? AND at > ? ORDER BY at DESC LIMIT ?",
            {kind, key, since, newest});
    QList<qint64> times;
    while (query.next())
        times.append(query.value(0).toLongLong());
    return times;
}

// Counting and inserting under one lock per kind and key stops two hubs from both seeing limit − 1
// and both inserting. With limit 3 and two rows after `since`, the count is 2, so a row is added
// and the call answers true. The next call counts 3 and answers false without writing.
Stored<bool> Storage::takeAttempt(const QString& kind, const QString& key, qint64 at, qint64 since,
                                  int limit) {
    return exclusively(kind + ' ' + key, [&]() -> Stored<bool> {
        HUB_RUN(count, "SELECT COUNT(*) FROM attempts WHERE kind = ? AND key = ? AND at > ?",
                {kind, key, since});
        if (!count.next() || count.value(0).toLongLong() >= limit) return false;
        HUB_RUN(insert, "INSERT INTO attempts (kind, key, at) VALUES (?, ?, ?)", {kind, key, at});
        return true;
    });
}

Stored<Done> Storage::addAttempt(const QString& kind, const QString& key, qint64 at) {
    HUB_RUN(query, "INSERT INTO attempts (kind, key, at) VALUES (?, ?, ?)", {kind, key, at});
    return Done{};
}

Stored<Done> Storage::forgetAttempts(const QString& kind, const QString& key) {
    HUB_RUN(query, "DELETE FROM attempts WHERE kind = ? AND key = ?", {kind, key});
    return Done{};
}

// Removes `at <= before`, while counts take `at > since`, so with the same cut-off a pruned row is
// one no count would include.
Stored<Done> Storage::pruneAttempts(const QString& kind, qint64 before) {
    HUB_RUN(query, "DELETE FROM attempts WHERE kind = ? AND at <= ?", {kind, before});
    return Done{};
}

// Counts the other live rooms on this address. With limit 2 and rooms A and B live, claiming A
// again counts only B and succeeds, while claiming C counts 2 and is refused. The upsert moves an
// existing room to this hub and address and clears `wanted`.
Stored<bool> Storage::claimRoom(const QString& room, const QString& address, const QString& hub, int limit,
                                qint64 at, qint64 since) {
    return exclusively("room " + address, [&]() -> Stored<bool> {
        // A computer that comes back to its own room is never refused for it.
        HUB_RUN(count, "SELECT COUNT(*) FROM relay_rooms WHERE address = ? AND room <> ? AND seen > ?",
                {address, room, since});
        if (!count.next() || count.value(0).toLongLong() >= limit) return false;
        HUB_RUN(
            claim,
            "INSERT INTO relay_rooms (room, address, hub, seen, wanted) VALUES (?, ?, ?, ?, 0) ON CONFLICT "
            "(room) DO UPDATE SET address = excluded.address, hub = excluded.hub, seen = excluded.seen, "
            "wanted = 0",
            {room, address, hub, at});
        return true;
    });
}

Stored<Done> Storage::releaseRoom(const QString& room, const QString& hub) {
    // Only this hub's: the room may have opened on another hub since.
    HUB_RUN(query, "DELETE FROM relay_rooms WHERE room = ? AND hub = ?", {room, hub});
    return Done{};
}

// Rows owned by `hub` itself are left alone; the owning hub finds the mark through refreshRooms.
Stored<Done> Storage::wantRoom(const QString& room, const QString& hub, qint64 at) {
    HUB_RUN(query, "UPDATE relay_rooms SET wanted = ? WHERE room = ? AND hub <> ?", {at, room, hub});
    return Done{};
}

// Stamps this hub's rooms as seen before deleting every room, of any hub, not seen after `since`,
// so with `at > since` this hub's own rooms survive. Nothing here clears `wanted`: only a new
// claim resets it, so a wanted room is listed on every refresh until then.
Stored<QStringList> Storage::refreshRooms(const QString& hub, qint64 at, qint64 since) {
    const Stored<Done> refreshed = transaction({{"UPDATE relay_rooms SET seen = ? WHERE hub = ?", {at, hub}},
                                                {"DELETE FROM relay_rooms WHERE seen <= ?", {since}}});
    if (!refreshed.ok()) return refreshed.error();
    HUB_RUN(query, "SELECT room FROM relay_rooms WHERE hub = ? AND wanted <> 0", {hub});
    QStringList wanted;
    while (query.next())
        wanted.append(query.value(0).toString());
    return wanted;
}

// Drops every room of this hub at once, whatever its name.
Stored<Done> Storage::releaseRooms(const QString& hub) {
    HUB_RUN(query, "DELETE FROM relay_rooms WHERE hub = ?", {hub});
    return Done{};
}

} // namespace hub
