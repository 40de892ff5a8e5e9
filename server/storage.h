// Everything the hub keeps: accounts, refresh tokens, ratings, reports, usage events and memory
// cards. All SQL lives here, written to run on SQLite (the default, one file in the data folder)
// and on PostgreSQL (for a hub that outgrows one machine). Used from the event-loop thread only.
// Every call gives its error with the database's reason, and each failure is logged once, here.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <unordered_map>

#include "server/stored.h"
#include "server/user.h"

namespace hub {

struct DatabaseSettings {
    QString driver = "QSQLITE"; // or "QPSQL"
    QString name;               // SQLite: the file; PostgreSQL: the database
    QString host;
    int port = -1;
    QString user;
    QString password;
};

struct RatingSummary {
    double average = 0;
    qint64 count = 0;
    int mine = 0;
};

// A key that signs the hub's tokens. One is current; retired ones still check the tokens they
// signed until those run out.
struct SigningKey {
    QString id; // the tokens' "kid"
    QByteArray secret;
    qint64 created = 0;
    qint64 retired = 0; // 0 while current
};

struct StoredCard {
    QByteArray body; // as uploaded (gzip)
    QString sha;
    QByteArray updated;
};

class Storage {
  public:
    // Opens the database and brings its schema up to date; nothing on failure (`error` says why).
    static std::unique_ptr<Storage> open(const DatabaseSettings& settings, QString* error);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Opens the connection again when the database server dropped it (a restart, a failover):
    // the driver would otherwise fail every later statement. Costs no round trip; called before
    // each request is handled, so one lost connection fails the requests in flight only.
    void reconnectIfLost();
    // Whether the database answers a statement now (for the proxy's health checks).
    Stored<Done> ping();

    Stored<std::optional<User>> userByEmail(const QString& email);
    Stored<std::optional<User>> userById(const QString& id);
    // False when the e-mail is taken (compared without letter case).
    Stored<bool> addUser(const User& user);
    // Removes the account and everything it owns.
    Stored<Done> deleteUser(const QString& id);
    // Sets the password hash, raises the account's token version and forgets its refresh tokens:
    // a new password ends every session the old one started.
    Stored<Done> setPassword(const QString& userId, const QString& passwordHash);

    // Refresh tokens are stored by their digest only. A family is one sign-in and every token
    // renewed from it; it is revoked whole when a rotated token comes back too late.
    struct RefreshToken {
        QString userId;
        QString family;
        qint64 familyCreated = 0; // when the sign-in happened
        qint64 created = 0;       // when this token was given
        qint64 rotatedAt = 0;     // 0 while it is a current token
    };
    Stored<Done> addRefreshToken(const QByteArray& digest, const RefreshToken& token);
    Stored<std::optional<RefreshToken>> refreshToken(const QByteArray& digest);
    // Marks `oldDigest` used (keeping the time of its first use) and stores its successor in the
    // same family, in one transaction; false when the old token is gone meanwhile.
    Stored<bool> renewRefreshToken(const QByteArray& oldDigest, const QByteArray& newDigest,
                                   const RefreshToken& old);
    Stored<Done> revokeFamily(const QString& family);
    // Deletes tokens of families signed in before `familyBefore`, current tokens given before
    // `idleBefore` and rotated tokens used before `rotatedBefore`.
    Stored<Done> pruneRefreshTokens(qint64 familyBefore, qint64 idleBefore, qint64 rotatedBefore);

    // Summaries of every rated game, with `userId`'s own stars (none when empty).
    Stored<QHash<QString, RatingSummary>> ratings(const QString& userId);
    Stored<RatingSummary> rating(const QString& gameId, const QString& userId);
    Stored<Done> setRating(const QString& userId, const QString& gameId, int stars);
    // `comment` is "" when the player wrote none.
    Stored<Done> addReport(const QString& userId, const QString& gameId, const QString& reason,
                           const QString& comment);
    Stored<Done> addEvent(const QString& type, const QString& gameId, const QString& platform);
    Stored<Done> pruneEvents(qint64 before);

    Stored<std::optional<StoredCard>> card(const QString& userId, const QString& gameId);
    Stored<Done> putCard(const QString& userId, const QString& gameId, const StoredCard& card);
    Stored<Done> deleteCard(const QString& userId, const QString& gameId);
    // Stores `replacement` (none: deletes the card) only when `expected` holds for the card stored
    // now, the check and the change under one lock of that card, so that of two hubs sharing the
    // database neither replaces a card the other has just written; false when `expected` failed.
    Stored<bool> changeCardIf(const QString& userId, const QString& gameId,
                              const std::function<bool(const std::optional<StoredCard>&)>& expected,
                              const std::optional<StoredCard>& replacement);

    Stored<Done> addResetTicket(const QByteArray& digest, const QString& userId, qint64 expiresAt);
    // The user of an unexpired ticket, which is used up by the call.
    Stored<std::optional<QString>> takeResetTicket(const QByteArray& digest);

    // Every signing key, the current one first.
    Stored<QList<SigningKey>> signingKeys();
    // Stores `key` as the current key. Rotating retires the current one in the same transaction;
    // otherwise the answer is false when another hub made a current key first.
    Stored<bool> addSigningKey(const SigningKey& key, bool rotate);
    // Forgets keys retired before `retiredBefore`: every token they signed has run out.
    Stored<Done> forgetSigningKeys(qint64 retiredBefore);

    // Limits that hold across the hubs of one database (throttle.h, relay.h). Times are in
    // milliseconds. `kind` names a limit and `key` what it counts, stored as given.
    // The times of the `newest` latest attempts since `since`, the latest first.
    Stored<QList<qint64>> attempts(const QString& kind, const QString& key, qint64 since, int newest);
    // Records an attempt at `at`, unless `limit` attempts since `since` are there already (false).
    Stored<bool> takeAttempt(const QString& kind, const QString& key, qint64 at, qint64 since, int limit);
    Stored<Done> addAttempt(const QString& kind, const QString& key, qint64 at);
    Stored<Done> forgetAttempts(const QString& kind, const QString& key);
    Stored<Done> pruneAttempts(const QString& kind, qint64 before);

    // Records `room` as open on `hub` for a computer at `address`, unless `limit` other rooms of
    // that address were seen since `since` (false).
    Stored<bool> claimRoom(const QString& room, const QString& address, const QString& hub, int limit,
                           qint64 at, qint64 since);
    Stored<Done> releaseRoom(const QString& room, const QString& hub);
    // Notes that a phone looked for `room` on `hub`, in case another hub holds it.
    Stored<Done> wantRoom(const QString& room, const QString& hub, qint64 at);
    // Marks every room of `hub` seen at `at` and forgets rooms no hub has seen since `since`; the
    // rooms of `hub` that phones looked for on another hub.
    Stored<QStringList> refreshRooms(const QString& hub, qint64 at, qint64 since);
    Stored<Done> releaseRooms(const QString& hub);

  private:
    explicit Storage(QSqlDatabase database);
    bool migrate(QString* error);
    Stored<Done> transaction(const QList<std::pair<QString, QVariantList>>& statements);
    // Runs `work` in one transaction holding, on PostgreSQL, a lock of its own named `name`: of two
    // hubs counting and adding for one name at once, the second counts after the first added.
    // Nothing is kept unless `work` answers true.
    Stored<bool> exclusively(const QString& name, const std::function<Stored<bool>()>& work);

    // A statement prepared once per connection and lent to one Storage call (HUB_RUN in
    // storage_statements.h): when the call ends it is finished, so no cursor stays open between
    // calls (an open SQLite cursor would pin an old snapshot), and kept for the next call.
    class Lent {
      public:
        Lent(Storage& storage, const QString& statement);
        ~Lent();
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        QSqlQuery& query() { return Query; }
        // Runs it with these values bound in order; false when that or its preparing failed (the
        // query's error then says why).
        bool exec(const QVariantList& values);

      private:
        Storage& Owner;
        QString Statement;
        QSqlQuery Query;
        bool Ready = false;     // prepared
        quint64 Connection = 0; // the connection it was prepared on
    };

    QSqlDatabase Database;
    std::unordered_map<QString, QSqlQuery> Prepared;
    quint64 Connection = 0; // counts reconnections: statements of an older one are not kept
};

} // namespace hub
