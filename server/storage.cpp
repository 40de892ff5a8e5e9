#include "server/storage.h"

#include "server/storage_statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace hub {

using sql::failure;
using sql::now;
using sql::run;

namespace {

std::optional<User> readUser(QSqlQuery& query) {
    if (!query.next()) return std::nullopt;
    return User{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toLongLong()};
}

const QString UserColumns =
    QStringLiteral("SELECT id, email, name, password_hash, token_version FROM users ");

} // namespace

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

} // namespace hub
