#include "server/storage.h"

#include "server/hub_log.h"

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

// Whether the same statement may well work a moment later: SQLite's "busy" and "locked" (another
// connection holds the database; extended codes keep the primary one in their low byte), or
// PostgreSQL's lost connections, shutdowns and restarts, lock time-outs, serialization failures
// and deadlocks. (Qt's SQLite driver reports every failed step as a connection error, so the type
// alone says nothing there.)
bool transient(const QSqlError& error, const QSqlDatabase& database) {
    const QString code = error.nativeErrorCode();
    if (database.driverName() == "QSQLITE") {
        const int primary = code.toInt() & 0xff;
        return primary == 5 || primary == 6;
    }
    return error.type() == QSqlError::ConnectionError || code.startsWith("08") || code.startsWith("57P") ||
           code == "55P03" || code == "40001" || code == "40P01";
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

// The error of the query's last statement, logged once. The statement is named by its first
// words only: its values may be secrets (token digests, password hashes).
StorageError failure(const QSqlQuery& query, const QSqlDatabase& database) {
    QSqlError error = query.lastError();
    if (!error.isValid()) error = database.lastError();
    const QString statement = query.lastQuery().section(' ', 0, 3);
    const QString reason = error.text().isEmpty() ? QStringLiteral("unknown") : error.text();
    writeLog({{"event", "storage_error"}, {"statement", statement}, {"reason", reason}});
    return {reason, transient(error, database)};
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
        "ALTER TABLE users ADD COLUMN token_version BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE refresh_tokens ADD COLUMN family TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE refresh_tokens ADD COLUMN family_created BIGINT NOT NULL DEFAULT 0",
        // Tokens from before families: each is a family of its own, signed in when it was given.
        "UPDATE refresh_tokens SET family = digest, family_created = created",
        "CREATE INDEX refresh_tokens_family ON refresh_tokens (family)",
        "CREATE INDEX events_created ON events (created)",
    },
    {
        // The player's own words with a report; reports from before have none.
        "ALTER TABLE reports ADD COLUMN comment TEXT NOT NULL DEFAULT ''",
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

// How long a statement waits for a lock another connection holds before it fails (and the
// request is answered 503): the hub serves every request on one thread, so a lock held for long
// (an operator's open transaction) must not stop it.
constexpr int LockMilliseconds = 5000;

// Settings of each new connection.
void configure(QSqlDatabase& database) {
    QSqlQuery query(database);
    if (database.driverName() == "QSQLITE")
        // WAL lets readers go on while a write commits; NORMAL sync is safe with WAL.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA busy_timeout=5000"})
            query.exec(pragma);
    else
        query.exec(QString("SET lock_timeout = %1").arg(LockMilliseconds));
}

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
    configure(database);
    std::unique_ptr<Storage> storage(new Storage(database));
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
    // Asks libpq, without a round trip, whether the server ended the session (a restart, a
    // failover); Qt's driver would otherwise fail every later statement on the dead connection.
    const QVariant handle = Database.driver()->handle();
    const PGconn* connection = handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0
                                   ? *static_cast<PGconn* const*>(handle.constData())
                                   : nullptr;
    if (Database.isOpen() && connection && PQstatus(connection) == CONNECTION_OK) return;
    Database.close();
    if (Database.open()) configure(Database);
}

Stored<Done> Storage::ping() {
    reconnectIfLost();
    QSqlQuery query(Database);
    if (!run(query, "SELECT 1")) return failure(query, Database);
    return Done{};
}

namespace {

std::optional<User> readUser(QSqlQuery& query) {
    if (!query.next()) return std::nullopt;
    return User{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toLongLong()};
}

const QString UserColumns =
    QStringLiteral("SELECT id, email, name, password_hash, token_version FROM users ");

} // namespace

// Runs one statement of a Storage call on its `query`; on failure the call returns the logged
// error at once.
#define HUB_RUN(sql, ...)                                                                                    \
    if (!run(query, sql, __VA_ARGS__)) return failure(query, Database)

Stored<std::optional<User>> Storage::userByEmail(const QString& email) {
    QSqlQuery query(Database);
    HUB_RUN(UserColumns + "WHERE email_key = ?", {email.toLower()});
    return readUser(query);
}

Stored<std::optional<User>> Storage::userById(const QString& id) {
    QSqlQuery query(Database);
    HUB_RUN(UserColumns + "WHERE id = ?", {id});
    return readUser(query);
}

Stored<bool> Storage::addUser(const User& user) {
    QSqlQuery query(Database);
    // Taken is an answer, not a failure: looked at first, and the unique key settles a race.
    HUB_RUN("SELECT 1 FROM users WHERE email_key = ?", {user.email.toLower()});
    if (query.next()) return false;
    if (run(query,
            "INSERT INTO users (id, email, email_key, name, password_hash, created) VALUES (?, ?, ?, ?, ?, "
            "?)",
            {user.id, user.email, user.email.toLower(), user.name, user.passwordHash, now()}))
        return true;
    const StorageError error = failure(query, Database);
    QSqlQuery again(Database);
    if (run(again, "SELECT 1 FROM users WHERE email_key = ?", {user.email.toLower()}) && again.next())
        return false;
    return error;
}

// Runs `statements` in one transaction; the first failure rolls everything back.
Stored<Done> Storage::transaction(const QList<std::pair<QString, QVariantList>>& statements) {
    QSqlQuery query(Database);
    if (!Database.transaction()) return failure(query, Database);
    for (const auto& [sql, values] : statements)
        if (!run(query, sql, values)) {
            const StorageError error = failure(query, Database);
            Database.rollback();
            return error;
        }
    if (!Database.commit()) {
        const StorageError error = failure(query, Database);
        Database.rollback();
        return error;
    }
    return Done{};
}

Stored<Done> Storage::deleteUser(const QString& id) {
    QList<std::pair<QString, QVariantList>> statements;
    for (const char* table : {"refresh_tokens", "ratings", "reports", "cards", "reset_tickets", "users"}) {
        const QString column = QString(table) == "users" ? "id" : "user_id";
        statements.append({QString("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {id}});
    }
    return transaction(statements);
}

Stored<Done> Storage::setPassword(const QString& userId, const QString& passwordHash) {
    return transaction({{"UPDATE users SET password_hash = ?, token_version = token_version + 1 WHERE id = ?",
                         {passwordHash, userId}},
                        {"DELETE FROM refresh_tokens WHERE user_id = ?", {userId}}});
}

Stored<Done> Storage::addRefreshToken(const QByteArray& digest, const RefreshToken& token) {
    QSqlQuery query(Database);
    HUB_RUN("INSERT INTO refresh_tokens (digest, user_id, created, rotated, family, family_created) "
            "VALUES (?, ?, ?, 0, ?, ?)",
            {QString::fromLatin1(digest), token.userId, token.created, token.family, token.familyCreated});
    return Done{};
}

Stored<std::optional<Storage::RefreshToken>> Storage::refreshToken(const QByteArray& digest) {
    QSqlQuery query(Database);
    HUB_RUN("SELECT user_id, family, family_created, created, rotated FROM refresh_tokens WHERE digest = ?",
            {QString::fromLatin1(digest)});
    if (!query.next()) return std::optional<RefreshToken>();
    return std::optional<RefreshToken>(RefreshToken{query.value(0).toString(), query.value(1).toString(),
                                                    query.value(2).toLongLong(), query.value(3).toLongLong(),
                                                    query.value(4).toLongLong()});
}

Stored<bool> Storage::renewRefreshToken(const QByteArray& oldDigest, const QByteArray& newDigest,
                                        const RefreshToken& old) {
    QSqlQuery query(Database);
    if (!Database.transaction()) return failure(query, Database);
    const qint64 time = now();
    const bool marked =
        run(query,
            "UPDATE refresh_tokens SET rotated = CASE WHEN rotated = 0 THEN ? ELSE rotated END "
            "WHERE digest = ?",
            {time, QString::fromLatin1(oldDigest)});
    if (!marked) {
        const StorageError error = failure(query, Database);
        Database.rollback();
        return error;
    }
    if (query.numRowsAffected() != 1) {
        Database.rollback();
        return false;
    }
    const Stored<Done> added =
        addRefreshToken(newDigest, {old.userId, old.family, old.familyCreated, time, 0});
    if (!added.ok()) {
        Database.rollback();
        return added.error();
    }
    if (!Database.commit()) {
        const StorageError error = failure(query, Database);
        Database.rollback();
        return error;
    }
    return true;
}

Stored<Done> Storage::revokeFamily(const QString& family) {
    QSqlQuery query(Database);
    HUB_RUN("DELETE FROM refresh_tokens WHERE family = ?", {family});
    return Done{};
}

Stored<Done> Storage::pruneRefreshTokens(qint64 familyBefore, qint64 idleBefore, qint64 rotatedBefore) {
    QSqlQuery query(Database);
    HUB_RUN("DELETE FROM refresh_tokens WHERE family_created < ? OR (rotated = 0 AND created < ?) OR "
            "(rotated <> 0 AND rotated < ?)",
            {familyBefore, idleBefore, rotatedBefore});
    return Done{};
}

Stored<QHash<QString, RatingSummary>> Storage::ratings(const QString& userId) {
    QHash<QString, RatingSummary> summaries;
    QSqlQuery query(Database);
    query.setForwardOnly(true);
    HUB_RUN("SELECT game_id, AVG(stars), COUNT(*) FROM ratings GROUP BY game_id", {});
    while (query.next())
        summaries.insert(query.value(0).toString(),
                         {query.value(1).toDouble(), query.value(2).toLongLong(), 0});
    if (userId.isEmpty()) return summaries;
    HUB_RUN("SELECT game_id, stars FROM ratings WHERE user_id = ?", {userId});
    while (query.next())
        summaries[query.value(0).toString()].mine = query.value(1).toInt();
    return summaries;
}

Stored<RatingSummary> Storage::rating(const QString& gameId, const QString& userId) {
    RatingSummary summary;
    QSqlQuery query(Database);
    HUB_RUN("SELECT AVG(stars), COUNT(*) FROM ratings WHERE game_id = ?", {gameId});
    if (query.next()) summary = {query.value(0).toDouble(), query.value(1).toLongLong(), 0};
    HUB_RUN("SELECT stars FROM ratings WHERE game_id = ? AND user_id = ?", {gameId, userId});
    if (query.next()) summary.mine = query.value(0).toInt();
    return summary;
}

Stored<Done> Storage::setRating(const QString& userId, const QString& gameId, int stars) {
    QSqlQuery query(Database);
    HUB_RUN("INSERT INTO ratings (user_id, game_id, stars, updated) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (user_id, game_id) DO UPDATE SET stars = excluded.stars, updated = excluded.updated",
            {userId, gameId, stars, now()});
    return Done{};
}

Stored<Done> Storage::addReport(const QString& userId, const QString& gameId, const QString& reason,
                                const QString& comment) {
    QSqlQuery query(Database);
    // One report per player and game: reporting again replaces the reason and the comment.
    HUB_RUN(
        "INSERT INTO reports (user_id, game_id, reason, comment, created) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (user_id, game_id) DO UPDATE SET reason = excluded.reason, comment = excluded.comment, "
        "created = excluded.created",
        {userId, gameId, reason, comment, now()});
    return Done{};
}

Stored<Done> Storage::addEvent(const QString& type, const QString& gameId, const QString& platform) {
    QSqlQuery query(Database);
    HUB_RUN("INSERT INTO events (type, game_id, platform, created) VALUES (?, ?, ?, ?)",
            {type, gameId, platform, now()});
    return Done{};
}

Stored<Done> Storage::pruneEvents(qint64 before) {
    QSqlQuery query(Database);
    HUB_RUN("DELETE FROM events WHERE created < ?", {before});
    return Done{};
}

Stored<std::optional<StoredCard>> Storage::card(const QString& userId, const QString& gameId) {
    QSqlQuery query(Database);
    HUB_RUN("SELECT body, sha, updated FROM cards WHERE user_id = ? AND game_id = ?", {userId, gameId});
    if (!query.next()) return std::optional<StoredCard>();
    return std::optional<StoredCard>(StoredCard{query.value(0).toByteArray(), query.value(1).toString(),
                                                query.value(2).toString().toUtf8()});
}

Stored<Done> Storage::putCard(const QString& userId, const QString& gameId, const StoredCard& card) {
    QSqlQuery query(Database);
    HUB_RUN("INSERT INTO cards (user_id, game_id, body, sha, updated) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (user_id, game_id) DO UPDATE SET body = excluded.body, sha = excluded.sha, "
            "updated = excluded.updated",
            {userId, gameId, card.body, card.sha, QString::fromUtf8(card.updated)});
    return Done{};
}

Stored<Done> Storage::deleteCard(const QString& userId, const QString& gameId) {
    QSqlQuery query(Database);
    HUB_RUN("DELETE FROM cards WHERE user_id = ? AND game_id = ?", {userId, gameId});
    return Done{};
}

Stored<Done> Storage::addResetTicket(const QByteArray& digest, const QString& userId, qint64 expiresAt) {
    QSqlQuery query(Database);
    HUB_RUN("INSERT INTO reset_tickets (digest, user_id, expires) VALUES (?, ?, ?)",
            {QString::fromLatin1(digest), userId, expiresAt});
    return Done{};
}

Stored<std::optional<QString>> Storage::takeResetTicket(const QByteArray& digest) {
    QSqlQuery query(Database);
    // Read and removed in one statement: of two hubs given the same link at once, one gets it.
    HUB_RUN("DELETE FROM reset_tickets WHERE digest = ? RETURNING user_id, expires",
            {QString::fromLatin1(digest)});
    if (!query.next()) return std::optional<QString>();
    const QString userId = query.value(0).toString();
    const bool current = query.value(1).toLongLong() > now();
    query.finish();
    // Expired tickets go too, which keeps the table small.
    HUB_RUN("DELETE FROM reset_tickets WHERE expires < ?", {now()});
    return current ? std::optional<QString>(userId) : std::nullopt;
}

Stored<QList<SigningKey>> Storage::signingKeys() {
    QSqlQuery query(Database);
    HUB_RUN("SELECT id, secret, created, retired FROM signing_keys "
            "ORDER BY CASE WHEN retired = 0 THEN 0 ELSE 1 END, retired DESC",
            {});
    QList<SigningKey> keys;
    while (query.next())
        keys.append({query.value(0).toString(), query.value(1).toByteArray(), query.value(2).toLongLong(),
                     query.value(3).toLongLong()});
    return keys;
}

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
        if (keys.ok() && !keys->isEmpty() && keys->first().retired == 0) return false;
    }
    return added.error();
}

Stored<Done> Storage::forgetSigningKeys(qint64 retiredBefore) {
    QSqlQuery query(Database);
    HUB_RUN("DELETE FROM signing_keys WHERE retired <> 0 AND retired < ?", {retiredBefore});
    return Done{};
}

} // namespace hub
