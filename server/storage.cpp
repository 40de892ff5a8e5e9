#include "server/storage.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>

namespace hub {

namespace {

qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

// Runs one statement with its values bound in order; false on any failure.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) {
    // PostgreSQL prepares no schema statements: a statement without values is run as it stands.
    if (values.isEmpty()) return query.exec(sql);
    if (!query.prepare(sql)) return false;
    for (const QVariant& value : values) {
        // An empty QString can be a null one, which would be bound as SQL NULL.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    return query.exec();
}

// Schema versions in order; a database at version N runs the steps after N on start. Types are
// the ones SQLite and PostgreSQL share (`%BLOB%` becomes each one's byte type).
const QList<QStringList> Migrations = {
    {
        "CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE, "
        "name TEXT NOT NULL, password_hash TEXT NOT NULL, created BIGINT NOT NULL)",
        "CREATE TABLE refresh_tokens (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL, created BIGINT NOT "
        "NULL, "
        "rotated BIGINT NOT NULL DEFAULT 0)",
        "CREATE INDEX refresh_tokens_user ON refresh_tokens (user_id)",
        "CREATE TABLE ratings (user_id TEXT NOT NULL, game_id TEXT NOT NULL, stars INTEGER NOT NULL, "
        "updated BIGINT NOT NULL, PRIMARY KEY (user_id, game_id))",
        "CREATE INDEX ratings_game ON ratings (game_id)",
        "CREATE TABLE reports (user_id TEXT NOT NULL, game_id TEXT NOT NULL, reason TEXT NOT NULL, "
        "created BIGINT NOT NULL, PRIMARY KEY (user_id, game_id))",
        "CREATE TABLE events (type TEXT NOT NULL, game_id TEXT NOT NULL, platform TEXT NOT NULL, "
        "created BIGINT NOT NULL)",
        "CREATE TABLE cards (user_id TEXT NOT NULL, game_id TEXT NOT NULL, body %BLOB% NOT NULL, "
        "sha TEXT NOT NULL, updated TEXT NOT NULL, PRIMARY KEY (user_id, game_id))",
        "CREATE TABLE reset_tickets (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires BIGINT NOT "
        "NULL)",
    },
    {
        // Every hub on one database signs and checks tokens with the same keys. At most one key is
        // current (retired 0): two hubs making the first key at once cannot both succeed.
        "CREATE TABLE signing_keys (id TEXT PRIMARY KEY, secret %BLOB% NOT NULL, created BIGINT NOT NULL, "
        "retired BIGINT NOT NULL DEFAULT 0)",
        "CREATE UNIQUE INDEX signing_keys_current ON signing_keys (retired) WHERE retired = 0",
    },
};

// The advisory lock the hubs of one PostgreSQL database take while they migrate it.
constexpr qint64 MigrationLock = 0x56454c54; // "VELT"

} // namespace

std::unique_ptr<Storage> Storage::open(const DatabaseSettings& settings, QString* error) {
    QSqlDatabase database = QSqlDatabase::addDatabase(settings.driver, "hub");
    if (!database.isValid()) {
        *error = "the database driver " + settings.driver + " is not installed";
        return nullptr;
    }
    database.setDatabaseName(settings.name);
    database.setHostName(settings.host);
    database.setPort(settings.port);
    database.setUserName(settings.user);
    database.setPassword(settings.password);
    if (!database.open()) {
        *error = database.lastError().text();
        return nullptr;
    }
    std::unique_ptr<Storage> storage(new Storage(database));
    if (settings.driver == "QSQLITE") {
        QSqlQuery query(database);
        // WAL lets readers go on while a write commits; NORMAL sync is safe with WAL.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA busy_timeout=5000"})
            query.exec(pragma);
    }
    if (!storage->migrate(error)) return nullptr;
    return storage;
}

Storage::Storage(QSqlDatabase database) : Database(std::move(database)) {}

Storage::~Storage() {
    const QString name = Database.connectionName();
    Database.close();
    Database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool Storage::migrate(QString* error) {
    // One transaction from the version check to the last step, so a failed step leaves the schema
    // as it was. Hubs sharing a PostgreSQL database may start at once: the first to take the lock
    // migrates, the others wait for it and then find nothing left to do.
    const bool postgres = Database.driverName() == "QPSQL";
    QSqlQuery query(Database);
    auto fail = [&](const QSqlError& reason) {
        *error = reason.text();
        Database.rollback();
        return false;
    };
    if (!Database.transaction()) return fail(Database.lastError());
    if (postgres && !run(query, "SELECT pg_advisory_xact_lock(?)", {MigrationLock}))
        return fail(query.lastError());
    if (!run(query, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
        return fail(query.lastError());
    int version = 0;
    if (!run(query, "SELECT version FROM schema_version")) return fail(query.lastError());
    if (query.next())
        version = query.value(0).toInt();
    else if (!run(query, "INSERT INTO schema_version (version) VALUES (0)"))
        return fail(query.lastError());
    if (version > Migrations.size()) {
        Database.rollback();
        *error = QString("the database was written by a newer hub (schema %1)").arg(version);
        return false;
    }
    const QString blob = postgres ? "BYTEA" : "BLOB";
    for (int step = version; step < Migrations.size(); ++step)
        for (const QString& statement : Migrations[step])
            if (!run(query, QString(statement).replace("%BLOB%", blob))) return fail(query.lastError());
    if (!run(query, "UPDATE schema_version SET version = ?", {int(Migrations.size())}))
        return fail(query.lastError());
    if (!Database.commit()) return fail(Database.lastError());
    return true;
}

void Storage::reconnectIfLost() {
    if (Database.driverName() != "QPSQL") return;
    const QVariant handle = Database.driver()->handle();
    const PGconn* connection = handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0
                                   ? *static_cast<PGconn* const*>(handle.constData())
                                   : nullptr;
    if (Database.isOpen() && connection && PQstatus(connection) == CONNECTION_OK) return;
    Database.close();
    Database.open();
}

bool Storage::reachable() {
    reconnectIfLost();
    QSqlQuery query(Database);
    return run(query, "SELECT 1");
}

namespace {

std::optional<User> readUser(QSqlQuery& query) {
    if (!query.next()) return std::nullopt;
    return User{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString()};
}

} // namespace

std::optional<User> Storage::userByEmail(const QString& email) {
    QSqlQuery query(Database);
    if (!run(query, "SELECT id, email, name, password_hash FROM users WHERE email_key = ?",
             {email.toLower()}))
        return std::nullopt;
    return readUser(query);
}

std::optional<User> Storage::userById(const QString& id) {
    QSqlQuery query(Database);
    if (!run(query, "SELECT id, email, name, password_hash FROM users WHERE id = ?", {id}))
        return std::nullopt;
    return readUser(query);
}

bool Storage::addUser(const User& user) {
    QSqlQuery query(Database);
    return run(
        query,
        "INSERT INTO users (id, email, email_key, name, password_hash, created) VALUES (?, ?, ?, ?, ?, ?)",
        {user.id, user.email, user.email.toLower(), user.name, user.passwordHash, now()});
}

bool Storage::deleteUser(const QString& id) {
    QSqlQuery query(Database);
    Database.transaction();
    for (const char* table : {"refresh_tokens", "ratings", "reports", "cards", "reset_tickets", "users"}) {
        const QString column = QString(table) == "users" ? "id" : "user_id";
        if (!run(query, QString("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {id})) {
            Database.rollback();
            return false;
        }
    }
    return Database.commit();
}

bool Storage::addRefreshToken(const QByteArray& digest, const QString& userId) {
    QSqlQuery query(Database);
    return run(query, "INSERT INTO refresh_tokens (digest, user_id, created) VALUES (?, ?, ?)",
               {QString::fromLatin1(digest), userId, now()});
}

std::optional<Storage::RefreshToken> Storage::refreshToken(const QByteArray& digest) {
    QSqlQuery query(Database);
    if (!run(query, "SELECT user_id, rotated FROM refresh_tokens WHERE digest = ?",
             {QString::fromLatin1(digest)}) ||
        !query.next())
        return std::nullopt;
    return RefreshToken{query.value(0).toString(), query.value(1).toLongLong()};
}

bool Storage::rotateRefreshToken(const QByteArray& oldDigest, const QByteArray& newDigest,
                                 const QString& userId) {
    QSqlQuery query(Database);
    Database.transaction();
    const bool rotated = run(query, "UPDATE refresh_tokens SET rotated = ? WHERE digest = ? AND rotated = 0",
                             {now(), QString::fromLatin1(oldDigest)}) &&
                         query.numRowsAffected() == 1;
    if (!rotated || !addRefreshToken(newDigest, userId)) {
        Database.rollback();
        return false;
    }
    return Database.commit();
}

QHash<QString, RatingSummary> Storage::ratings(const QString& userId) {
    QHash<QString, RatingSummary> summaries;
    QSqlQuery query(Database);
    query.setForwardOnly(true);
    if (run(query, "SELECT game_id, AVG(stars), COUNT(*) FROM ratings GROUP BY game_id"))
        while (query.next())
            summaries.insert(query.value(0).toString(),
                             {query.value(1).toDouble(), query.value(2).toLongLong(), 0});
    if (!userId.isEmpty() && run(query, "SELECT game_id, stars FROM ratings WHERE user_id = ?", {userId}))
        while (query.next())
            summaries[query.value(0).toString()].mine = query.value(1).toInt();
    return summaries;
}

RatingSummary Storage::rating(const QString& gameId, const QString& userId) {
    RatingSummary summary;
    QSqlQuery query(Database);
    if (run(query, "SELECT AVG(stars), COUNT(*) FROM ratings WHERE game_id = ?", {gameId}) && query.next())
        summary = {query.value(0).toDouble(), query.value(1).toLongLong(), 0};
    if (run(query, "SELECT stars FROM ratings WHERE game_id = ? AND user_id = ?", {gameId, userId}) &&
        query.next())
        summary.mine = query.value(0).toInt();
    return summary;
}

bool Storage::setRating(const QString& userId, const QString& gameId, int stars) {
    QSqlQuery query(Database);
    return run(
        query,
        "INSERT INTO ratings (user_id, game_id, stars, updated) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, game_id) DO UPDATE SET stars = excluded.stars, updated = excluded.updated",
        {userId, gameId, stars, now()});
}

bool Storage::addReport(const QString& userId, const QString& gameId, const QString& reason) {
    QSqlQuery query(Database);
    // One report per player and game: reporting again replaces the reason.
    return run(
        query,
        "INSERT INTO reports (user_id, game_id, reason, created) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, game_id) DO UPDATE SET reason = excluded.reason, created = excluded.created",
        {userId, gameId, reason, now()});
}

bool Storage::addEvent(const QString& type, const QString& gameId, const QString& platform) {
    QSqlQuery query(Database);
    return run(query, "INSERT INTO events (type, game_id, platform, created) VALUES (?, ?, ?, ?)",
               {type, gameId, platform, now()});
}

std::optional<StoredCard> Storage::card(const QString& userId, const QString& gameId) {
    QSqlQuery query(Database);
    if (!run(query, "SELECT body, sha, updated FROM cards WHERE user_id = ? AND game_id = ?",
             {userId, gameId}) ||
        !query.next())
        return std::nullopt;
    return StoredCard{query.value(0).toByteArray(), query.value(1).toString(),
                      query.value(2).toString().toUtf8()};
}

bool Storage::putCard(const QString& userId, const QString& gameId, const StoredCard& card) {
    QSqlQuery query(Database);
    return run(query,
               "INSERT INTO cards (user_id, game_id, body, sha, updated) VALUES (?, ?, ?, ?, ?) "
               "ON CONFLICT (user_id, game_id) DO UPDATE SET body = excluded.body, sha = excluded.sha, "
               "updated = excluded.updated",
               {userId, gameId, card.body, card.sha, QString::fromUtf8(card.updated)});
}

bool Storage::deleteCard(const QString& userId, const QString& gameId) {
    QSqlQuery query(Database);
    return run(query, "DELETE FROM cards WHERE user_id = ? AND game_id = ?", {userId, gameId});
}

bool Storage::addResetTicket(const QByteArray& digest, const QString& userId, qint64 expiresAt) {
    QSqlQuery query(Database);
    return run(query, "INSERT INTO reset_tickets (digest, user_id, expires) VALUES (?, ?, ?)",
               {QString::fromLatin1(digest), userId, expiresAt});
}

std::optional<QString> Storage::takeResetTicket(const QByteArray& digest) {
    QSqlQuery query(Database);
    // Read and removed in one statement: of two hubs given the same link at once, one gets it.
    if (!run(query, "DELETE FROM reset_tickets WHERE digest = ? RETURNING user_id, expires",
             {QString::fromLatin1(digest)}) ||
        !query.next())
        return std::nullopt;
    if (query.value(1).toLongLong() <= now()) return std::nullopt;
    return query.value(0).toString();
}

bool Storage::setPassword(const QString& userId, const QString& passwordHash) {
    QSqlQuery query(Database);
    // A new password ends every session that the old one started.
    return run(query, "UPDATE users SET password_hash = ? WHERE id = ?", {passwordHash, userId}) &&
           run(query, "DELETE FROM refresh_tokens WHERE user_id = ?", {userId});
}

std::optional<QList<SigningKey>> Storage::signingKeys() {
    QSqlQuery query(Database);
    if (!run(query, "SELECT id, secret, created, retired FROM signing_keys "
                    "ORDER BY CASE WHEN retired = 0 THEN 0 ELSE 1 END, retired DESC"))
        return std::nullopt;
    QList<SigningKey> keys;
    while (query.next())
        keys.append({query.value(0).toString(), query.value(1).toByteArray(), query.value(2).toLongLong(),
                     query.value(3).toLongLong()});
    return keys;
}

bool Storage::addSigningKey(const SigningKey& key, bool rotate) {
    QSqlQuery query(Database);
    Database.transaction();
    if ((rotate && !run(query, "UPDATE signing_keys SET retired = ? WHERE retired = 0", {now()})) ||
        !run(query, "INSERT INTO signing_keys (id, secret, created, retired) VALUES (?, ?, ?, 0)",
             {key.id, key.secret, key.created})) {
        Database.rollback();
        return false;
    }
    return Database.commit();
}

bool Storage::forgetSigningKeys(qint64 retiredBefore) {
    QSqlQuery query(Database);
    return run(query, "DELETE FROM signing_keys WHERE retired <> 0 AND retired < ?", {retiredBefore});
}

} // namespace hub
