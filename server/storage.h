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

  private:
    explicit Storage(QSqlDatabase database);
    bool migrate(QString* error);

    QSqlDatabase Database;
};

} // namespace hub
