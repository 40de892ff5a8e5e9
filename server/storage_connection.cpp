// Storage's connection: opening it, its settings, the schema and its migrations, finding the
// database again after it dropped the connection, and the statement helpers (storage_statements.h).
#include "server/hub_log.h"
#include "server/storage.h"
#include "server/storage_statements.h"

#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

namespace hub {

namespace sql {

// Whether a PostgreSQL connection is still good, asked of libpq without a round trip. The
// driver's handle is its PGconn* (Qt registers it under the struct's name, "pg_conn*").
static bool connectionGood(const QSqlDatabase& database) {
    const QVariant handle = database.driver()->handle();
    const PGconn* connection = handle.isValid() && (handle.metaType().flags() & QMetaType::IsPointer)
                                   ? *static_cast<PGconn* const*>(handle.constData())
                                   : nullptr;
    return database.isOpen() && connection && PQstatus(connection) == CONNECTION_OK;
}

// Whether the same statement may well work a moment later: SQLite's "busy" and "locked" (another
// connection holds the database; extended codes keep the primary one in their low byte), or
// PostgreSQL's lost connections (the server ending a session mid-statement gives no code: the
// connection's state tells), shutdowns and restarts, lock time-outs, serialization failures and
// deadlocks. (Qt's SQLite driver reports every failed step as a connection error, so the type
// alone says nothing there.)
static bool transient(const QSqlError& error, const QSqlDatabase& database) {
    const QString code = error.nativeErrorCode();
    if (database.driverName() == "QSQLITE") {
        const int primary = code.toInt() & 0xff;
        return primary == 5 || primary == 6;
    }
    return error.type() == QSqlError::ConnectionError || code.startsWith("08") || code.startsWith("57P") ||
           code == "55P03" || code == "40001" || code == "40P01" || !connectionGood(database);
}

bool exec(QSqlQuery& prepared, const QVariantList& values) {
    for (int index = 0; index < values.size(); ++index) {
        const QVariant& value = values[index];
        // An empty QString can be a null one, which would be bound as SQL NULL.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        prepared.bindValue(index, nullText ? QVariant(QStringLiteral("")) : value);
    }
    return prepared.exec();
}

bool run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    // PostgreSQL prepares no schema statements: a statement without values is run as it stands.
    if (values.isEmpty()) return query.exec(sql);
    return query.prepare(sql) && exec(query, values);
}

StorageError failure(const QSqlQuery& query, const QSqlDatabase& database) {
    QSqlError error = query.lastError();
    if (!error.isValid()) error = database.lastError();
    const QString statement = query.lastQuery().section(' ', 0, 3);
    const QString reason = error.text().isEmpty() ? QStringLiteral("unknown") : error.text();
    writeLog({{"event", "storage_error"}, {"statement", statement}, {"reason", reason}});
    return {reason, transient(error, database)};
}

} // namespace sql

using sql::failure;
using sql::run;

namespace {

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
    {
        // Limits that hold across the hubs of one database: attempts per key (a digest of a client
        // address or an account) and kind of limit, at a time in milliseconds...
        "CREATE TABLE attempts (kind TEXT NOT NULL, key TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX attempts_key ON attempts (kind, key, at)",
        // ...and the relay rooms open on any hub, by their computer's address. A hub refreshes
        // its rooms' `seen` while it runs: those of a hub that died stop counting. `wanted`: when
        // a phone last looked for the room on another hub (0: never).
        "CREATE TABLE relay_rooms (room TEXT PRIMARY KEY, address TEXT NOT NULL, hub TEXT NOT NULL, "
        "seen BIGINT NOT NULL, wanted BIGINT NOT NULL DEFAULT 0)",
        "CREATE INDEX relay_rooms_address ON relay_rooms (address)",
        "CREATE INDEX relay_rooms_hub ON relay_rooms (hub)",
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
    Prepared.clear();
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
    // A session the server ended (a restart, a failover) would fail every later statement.
    if (Database.driverName() != "QPSQL" || sql::connectionGood(Database)) return;
    Prepared.clear(); // they belonged to the session that ended
    ++Connection;
    Database.close();
    // A failure is logged by the statement that then fails.
    if (!Database.open()) return;
    configure(Database);
    writeLog({{"event", "database_reconnected"}});
}

// PostgreSQL's driver prepares a statement in a round trip of its own and frees it in another when
// the query goes: kept for the connection, a statement costs one round trip a use, not three.
Storage::Lent::Lent(Storage& storage, const QString& statement)
    : Owner(storage), Statement(statement), Connection(storage.Connection) {
    if (const auto found = Owner.Prepared.find(Statement); found != Owner.Prepared.end()) {
        Query = std::move(found->second);
        Owner.Prepared.erase(found);
        Ready = true;
        return;
    }
    Query = QSqlQuery(Owner.Database);
    Query.setForwardOnly(true);
    // One that fails to prepare (the database is away) fails its exec with the reason, and is
    // prepared again next time.
    Ready = Query.prepare(Statement);
}

bool Storage::Lent::exec(const QVariantList& values) {
    return Ready && sql::exec(Query, values);
}

Storage::Lent::~Lent() {
    Query.finish();
    if (Ready && Connection == Owner.Connection) Owner.Prepared.try_emplace(Statement, std::move(Query));
}

Stored<Done> Storage::ping() {
    reconnectIfLost();
    QSqlQuery query(Database);
    if (!run(query, "SELECT 1")) return failure(query, Database);
    return Done{};
}

} // namespace hub
