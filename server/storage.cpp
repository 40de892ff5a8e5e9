/*
 * Implements the Storage calls for accounts, refresh tokens, ratings, reports, usage events,
 * memory cards and reset tickets. Most methods run one statement through HUB_RUN, which lends a
 * prepared statement under the given name, and read rows by column position, so each SELECT's
 * column order must match the order of the struct's fields. Changes of several statements go
 * through transaction(), which runs them in order and rolls all of them back on the first failure.
 * renewRefreshToken opens its own transaction and calls addRefreshToken inside it, and
 * changeCardIf combines card, putCard and deleteCard under exclusively().
 */
#include "server/storage.h"

#include "server/storage_statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace hub {

using sql::failure;
using sql::now;

namespace {

// Reads only the first row and gives nothing for an empty result; the columns map in UserColumns'
// order: id, email, name, password_hash, token_version.
std::optional<User> readUser(QSqlQuery& query) {
    if (!query.next()) return std::nullopt;
    return User{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toLongLong()};
}

// The trailing space lets a WHERE clause be appended directly.
const QString UserColumns =
    QStringLiteral("SELECT id, email, name, password_hash, token_version FROM users ");

} // namespace

Stored<std::optional<User>> Storage::userByEmail(const QString& email) {
    HUB_RUN(query, UserColumns + "WHERE email_key = ?", {email.toLower()});
    return readUser(query);
}

Stored<std::optional<User>> Storage::userById(const QString& id) {
    HUB_RUN(query, UserColumns + "WHERE id = ?", {id});
    return readUser(query);
}

Stored<bool> Storage::addUser(const User& user) {
    // Taken is an answer, not a failure: looked at first, and the unique key settles a race.
    const QString taken = "SELECT 1 FROM users WHERE email_key = ?";
    HUB_RUN(query, taken, {user.email.toLower()});
    if (query.next()) return false;
    // Closes the read before the insert, so no cursor of this call stays open while it writes.
    query.finish();
    Lent insert(*this, "INSERT INTO users (id, email, email_key, name, password_hash, created) "
                       "VALUES (?, ?, ?, ?, ?, ?)");
    if (insert.exec({user.id, user.email, user.email.toLower(), user.name, user.passwordHash, now()}))
        return true;
    // The insert's reason is kept before the address is looked up again, since that lookup
    // replaces the query's last error.
    const StorageError error = failure(insert.query(), Database);
    if (queryLent.exec({user.email.toLower()}) && query.next()) return false;
    return error;
}

// Runs `statements` in one transaction; the first failure rolls everything back.
Stored<Done> Storage::transaction(const QList<std::pair<QString, QVariantList>>& statements) {
    // A failed begin has no statement of its own; failure() falls back to the database's last
    // error when the fresh query has none.
    if (!Database.transaction()) return failure(QSqlQuery(Database), Database);
    for (const auto& [statement, values] : statements)
        if (Lent query(*this, statement); !query.exec(values)) {
            const StorageError error = failure(query.query(), Database);
            Database.rollback();
            return error;
        }
    // A failed commit is rolled back too, so the connection is not left inside an open
    // transaction.
    if (!Database.commit()) {
        const StorageError error = failure(QSqlQuery(Database), Database);
        Database.rollback();
        return error;
    }
    return Done{};
}

Stored<Done> Storage::deleteUser(const QString& id) {
    QList<std::pair<QString, QVariantList>> statements;
    // The account row is deleted last, and all six deletes share one transaction: a failure on any
    // table keeps the account and everything it owns.
    for (const char* table : {"refresh_tokens", "ratings", "reports", "cards", "reset_tickets", "users"}) {
        const QString column = QString(table) == "users" ? "id" : "user_id";
        statements.append({QString("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {id}});
    }
    return transaction(statements);
}

Stored<Done> Storage::setPassword(const QString& userId, const QString& passwordHash) {
    // Both changes commit together, so no refresh token outlives the password change that should
    // have ended it.
    return transaction({{"UPDATE users SET password_hash = ?, token_version = token_version + 1 WHERE id = ?",
                         {passwordHash, userId}},
                        {"DELETE FROM refresh_tokens WHERE user_id = ?", {userId}}});
}

Stored<Done> Storage::addRefreshToken(const QByteArray& digest, const RefreshToken& token) {
    // Digests are stored as Latin-1 text, one character per byte, so any byte sequence comes back
    // unchanged; rotated starts at 0, which marks the token as current.
    HUB_RUN(query,
            "INSERT INTO refresh_tokens (digest, user_id, created, rotated, family, family_created) "
            "VALUES (?, ?, ?, 0, ?, ?)",
            {QString::fromLatin1(digest), token.userId, token.created, token.family, token.familyCreated});
    return Done{};
}

Stored<std::optional<Storage::RefreshToken>> Storage::refreshToken(const QByteArray& digest) {
    HUB_RUN(query,
            "SELECT user_id, family, family_created, created, rotated FROM refresh_tokens WHERE digest = ?",
            {QString::fromLatin1(digest)});
    if (!query.next()) return std::optional<RefreshToken>();
    // Columns map in struct order: user_id, family, family_created, created, rotated become
    // userId, family, familyCreated, created, rotatedAt.
    return std::optional<RefreshToken>(RefreshToken{query.value(0).toString(), query.value(1).toString(),
                                                    query.value(2).toLongLong(), query.value(3).toLongLong(),
                                                    query.value(4).toLongLong()});
}

Stored<bool> Storage::renewRefreshToken(const QByteArray& oldDigest, const QByteArray& newDigest,
                                        const RefreshToken& old) {
    if (!Database.transaction()) return failure(QSqlQuery(Database), Database);
    const qint64 time = now();
    // The CASE keeps the time of first use: a token rotated at 100 and presented again at 200
    // still reads 100.
    Lent marked(*this, "UPDATE refresh_tokens SET rotated = CASE WHEN rotated = 0 THEN ? ELSE rotated END "
                       "WHERE digest = ?");
    QSqlQuery& query = marked.query();
    if (!marked.exec({time, QString::fromLatin1(oldDigest)})) {
        const StorageError error = failure(query, Database);
        Database.rollback();
        return error;
    }
    // Zero rows means the old digest was revoked or pruned meanwhile; rolling back then keeps no
    // successor for it.
    if (query.numRowsAffected() != 1) {
        Database.rollback();
        return false;
    }
    // One time serves as the old token's rotation and the new one's creation; family and
    // familyCreated are carried over, so the family's age still counts from the original sign-in.
    const Stored<Done> added =
        addRefreshToken(newDigest, {old.userId, old.family, old.familyCreated, time, 0});
    if (!added.ok()) {
        Database.rollback();
        return added.error();
    }
    if (!Database.commit()) {
        const StorageError error = failure(QSqlQuery(Database), Database);
        Database.rollback();
        return error;
    }
    return true;
}

Stored<Done> Storage::revokeFamily(const QString& family) {
    HUB_RUN(query, "DELETE FROM refresh_tokens WHERE family = ?", {family});
    return Done{};
}

Stored<Done> Storage::pruneRefreshTokens(qint64 familyBefore, qint64 idleBefore, qint64 rotatedBefore) {
    // A row goes when any one test holds; a current token passes only the idle test and a rotated
    // one only the rotation test, while the family test applies to both.
    HUB_RUN(query,
            "DELETE FROM refresh_tokens WHERE family_created < ? OR (rotated = 0 AND created < ?) OR "
            "(rotated <> 0 AND rotated < ?)",
            {familyBefore, idleBefore, rotatedBefore});
    return Done{};
}

Stored<QHash<QString, RatingSummary>> Storage::ratings(const QString& userId) {
    QHash<QString, RatingSummary> summaries;
    // One row per rated game; mine starts at 0 until the second query fills it.
    HUB_RUN(query, "SELECT game_id, AVG(stars), COUNT(*) FROM ratings GROUP BY game_id", {});
    while (query.next())
        summaries.insert(query.value(0).toString(),
                         {query.value(1).toDouble(), query.value(2).toLongLong(), 0});
    // An empty user id skips the personal query, leaving every mine at 0.
    if (userId.isEmpty()) return summaries;
    HUB_RUN(mine, "SELECT game_id, stars FROM ratings WHERE user_id = ?", {userId});
    while (mine.next())
        summaries[mine.value(0).toString()].mine = mine.value(1).toInt();
    return summaries;
}

Stored<RatingSummary> Storage::rating(const QString& gameId, const QString& userId) {
    RatingSummary summary;
    HUB_RUN(query, "SELECT AVG(stars), COUNT(*) FROM ratings WHERE game_id = ?", {gameId});
    // With no ratings AVG is NULL, which converts to 0, so an unrated game reads average 0 and
    // count 0.
    if (query.next()) summary = {query.value(0).toDouble(), query.value(1).toLongLong(), 0};
    HUB_RUN(mine, "SELECT stars FROM ratings WHERE game_id = ? AND user_id = ?", {gameId, userId});
    // Without a rating of this user, mine stays 0.
    if (mine.next()) summary.mine = mine.value(0).toInt();
    return summary;
}

Stored<Done> Storage::setRating(const QString& userId, const QString& gameId, int stars) {
    // One rating per player and game: rating again replaces the stars and the time.
    HUB_RUN(query,
            "INSERT INTO ratings (user_id, game_id, stars, updated) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (user_id, game_id) DO UPDATE SET stars = excluded.stars, updated = excluded.updated",
            {userId, gameId, stars, now()});
    return Done{};
}

Stored<Done> Storage::addReport(const QString& userId, const QString& gameId, const QString& reason,
                                const QString& comment) {
    // One report per player and game: reporting again replaces the reason and the comment.
    HUB_RUN(
        query,
        "INSERT INTO reports (user_id, game_id, reason, comment, created) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (user_id, game_id) DO UPDATE SET reason = excluded.reason, comment = excluded.comment, "
        "created = excluded.created",
        {userId, gameId, reason, comment, now()});
    return Done{};
}

Stored<Done> Storage::addEvent(const QString& type, const QString& gameId, const QString& platform) {
    HUB_RUN(query, "INSERT INTO events (type, game_id, platform, created) VALUES (?, ?, ?, ?)",
            {type, gameId, platform, now()});
    return Done{};
}

Stored<Done> Storage::pruneEvents(qint64 before) {
    // Strictly older than `before`; events created exactly at that time stay.
    HUB_RUN(query, "DELETE FROM events WHERE created < ?", {before});
    return Done{};
}

Stored<std::optional<StoredCard>> Storage::card(const QString& userId, const QString& gameId) {
    HUB_RUN(query, "SELECT body, sha, updated FROM cards WHERE user_id = ? AND game_id = ?",
            {userId, gameId});
    if (!query.next()) return std::optional<StoredCard>();
    // updated is kept as text and turned back into UTF-8 bytes, the form StoredCard holds.
    return std::optional<StoredCard>(StoredCard{query.value(0).toByteArray(), query.value(1).toString(),
                                                query.value(2).toString().toUtf8()});
}

Stored<Done> Storage::putCard(const QString& userId, const QString& gameId, const StoredCard& card) {
    HUB_RUN(query,
            "INSERT INTO cards (user_id, game_id, body, sha, updated) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (user_id, game_id) DO UPDATE SET body = excluded.body, sha = excluded.sha, "
            "updated = excluded.updated",
            {userId, gameId, card.body, card.sha, QString::fromUtf8(card.updated)});
    return Done{};
}

Stored<Done> Storage::deleteCard(const QString& userId, const QString& gameId) {
    HUB_RUN(query, "DELETE FROM cards WHERE user_id = ? AND game_id = ?", {userId, gameId});
    return Done{};
}

Stored<bool> Storage::changeCardIf(const QString& userId, const QString& gameId,
                                   const std::function<bool(const std::optional<StoredCard>&)>& expected,
                                   const std::optional<StoredCard>& replacement) {
    // The lock is named per user and game, so changes of different cards do not wait for each
    // other; answering false (expected failed) lets exclusively keep nothing.
    return exclusively("card " + userId + " " + gameId, [&]() -> Stored<bool> {
        const Stored<std::optional<StoredCard>> stored = card(userId, gameId);
        if (!stored.ok()) return stored.error();
        // expected sees an empty optional when no card is stored, so a caller can demand that none
        // exists yet.
        if (!expected(*stored)) return false;
        const Stored<Done> changed =
            replacement ? putCard(userId, gameId, *replacement) : deleteCard(userId, gameId);
        if (!changed.ok()) return changed.error();
        return true;
    });
}

Stored<Done> Storage::addResetTicket(const QByteArray& digest, const QString& userId, qint64 expiresAt) {
    HUB_RUN(query, "INSERT INTO reset_tickets (digest, user_id, expires) VALUES (?, ?, ?)",
            {QString::fromLatin1(digest), userId, expiresAt});
    return Done{};
}

Stored<std::optional<QString>> Storage::takeResetTicket(const QByteArray& digest) {
    // Read and removed in one statement: of two hubs given the same link at once, one gets it.
    HUB_RUN(query, "DELETE FROM reset_tickets WHERE digest = ? RETURNING user_id, expires",
            {QString::fromLatin1(digest)});
    if (!query.next()) return std::optional<QString>();
    const QString userId = query.value(0).toString();
    // Valid only while expires lies strictly after now; an expired ticket is still deleted by the
    // statement above and yields nothing.
    const bool current = query.value(1).toLongLong() > now();
    // Expired tickets go too, which keeps the table small.
    HUB_RUN(expired, "DELETE FROM reset_tickets WHERE expires < ?", {now()});
    return current ? std::optional<QString>(userId) : std::nullopt;
}

} // namespace hub
