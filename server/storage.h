// Everything the hub keeps: accounts, refresh tokens, ratings, reports, usage events and memory
// cards. All SQL lives here, written to run on SQLite (the default, one file in the data folder)
// and on PostgreSQL (for a hub that outgrows one machine). Used from the event-loop thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace hub {

struct DatabaseSettings {
    QString driver = "QSQLITE"; // or "QPSQL"
    QString name;               // SQLite: the file; PostgreSQL: the database
    QString host;
    int port = -1;
    QString user;
    QString password;
};

struct User {
    QString id;
    QString email;
    QString name;
    QString passwordHash;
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
    bool reachable();

    std::optional<User> userByEmail(const QString& email);
    std::optional<User> userById(const QString& id);
    // False when the e-mail is taken (compared without letter case) or the write failed.
    bool addUser(const User& user);
    // Removes the account and everything it owns.
    bool deleteUser(const QString& id);

    // Refresh tokens are stored by their digest only.
    bool addRefreshToken(const QByteArray& digest, const QString& userId);
    struct RefreshToken {
        QString userId;
        qint64 rotatedAt = 0; // 0 while it is the current token
    };
    std::optional<RefreshToken> refreshToken(const QByteArray& digest);
    // Marks `oldDigest` used and stores its successor, in one transaction; false when another
    // request rotated it first.
    bool rotateRefreshToken(const QByteArray& oldDigest, const QByteArray& newDigest, const QString& userId);

    // Summaries of every rated game, with `userId`'s own stars (none when empty).
    QHash<QString, RatingSummary> ratings(const QString& userId);
    RatingSummary rating(const QString& gameId, const QString& userId);
    bool setRating(const QString& userId, const QString& gameId, int stars);
    bool addReport(const QString& userId, const QString& gameId, const QString& reason);
    bool addEvent(const QString& type, const QString& gameId, const QString& platform);

    std::optional<StoredCard> card(const QString& userId, const QString& gameId);
    bool putCard(const QString& userId, const QString& gameId, const StoredCard& card);
    bool deleteCard(const QString& userId, const QString& gameId);

    bool addResetTicket(const QByteArray& digest, const QString& userId, qint64 expiresAt);
    // The user of an unexpired ticket, which is used up by the call.
    std::optional<QString> takeResetTicket(const QByteArray& digest);
    bool setPassword(const QString& userId, const QString& passwordHash);

    // Every signing key, the current one first; nothing when the database failed.
    std::optional<QList<SigningKey>> signingKeys();
    // Stores `key` as the current key. Rotating retires the current one in the same transaction;
    // otherwise the call is false when another hub made a current key first.
    bool addSigningKey(const SigningKey& key, bool rotate);
    // Forgets keys retired before `before`: every token they signed has run out.
    bool forgetSigningKeys(qint64 retiredBefore);

  private:
    explicit Storage(QSqlDatabase database);
    bool migrate(QString* error);

    QSqlDatabase Database;
};

} // namespace hub
