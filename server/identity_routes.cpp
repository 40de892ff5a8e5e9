/*
 * Serves the token endpoint and sign-up. A token request is dispatched by grant type to a password
 * sign-in or a refresh-token renewal, and both build their answer in tokenAnswer. Password checks
 * and hashing run off the event loop through hashOffLoop, and their results come back through
 * Hub.owner. Storage is then queried again, because it may have changed in the meantime. Three
 * limiters count failed sign-ins and sign-ups, in the database when HubContext::shared returns it,
 * and an hourly timer prunes old refresh tokens.
 */
#include "server/identity_routes.h"

#include "server/hub_answers.h"
#include "server/hub_context.h"
#include "server/hub_log.h"
#include "server/mail.h"
#include "server/passwords.h"
#include "server/request_body.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

namespace hub {

namespace {

constexpr qint64 Day = 24 * 3600;
constexpr int PruneMilliseconds = 3600 * 1000;
// What a client is told to wait when the hashing queue is full.
constexpr int HashRetrySeconds = 2;

// The OAuth error form: a machine code in `error` and readable text in `error_description`.
HttpResponse oauthError(int status, const QString& error, const QString& description) {
    return HttpResponse::json(status, {{"error", error}, {"error_description", description}});
}

HttpResponse invalidRefreshToken() {
    return oauthError(403, "invalid_grant", "Unknown or invalid refresh token.");
}

// The sign-up's error form: a `code` the application maps to its own message, and a readable
// `description` for the codes it does not know.
HttpResponse signUpError(const QString& code, const QString& description) {
    return HttpResponse::json(400, {{"code", code}, {"description", description}, {"statusCode", 400}});
}

// A password hash to check against when the e-mail is unknown, so that the answer takes as long
// as for a wrong password and does not tell which e-mails have accounts.
const QString& decoyHash() {
    // A function-local static, so it is made once and thread-safely on the first call, which comes
    // from the hashing work of an unknown e-mail.
    static const QString hash = hashPassword(QUuid::createUuid().toByteArray());
    return hash;
}

qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Each limiter counts in the database when Hub.shared() returns it, else in memory; the two
// sign-in limiters use signInWindow seconds as their window.
IdentityRoutes::IdentityRoutes(HubContext& hub)
    : Hub(hub), Reset(hub),
      FailuresByAddress(hub.shared(), "sign-in-address", FailuresPerAddress, hub.options.signInWindow),
      FailuresByAccount(hub.shared(), "sign-in-account", FailuresPerAccount, hub.options.signInWindow),
      SignUps(hub.shared(), "sign-up-address", hub.options.signUpsPerAddress, SignUpWindowSeconds) {
    Pruning.setInterval(PruneMilliseconds);
    QObject::connect(&Pruning, &QTimer::timeout, [this] { pruneTokens(); });
    Pruning.start();
    // Runs once at construction too, so pruning does not wait for the first hour.
    pruneTokens();
}

void IdentityRoutes::addRoutes(RouteTable& routes) {
    routes.add({"POST", "/oauth/token", Access::Anyone,
                [this](const Call& call, Reply reply) { token(call, std::move(reply)); }});
    routes.add({"POST", "/dbconnections/signup", Access::Anyone,
                [this](const Call& call, Reply reply) { signUp(call, std::move(reply)); }});
    Reset.addRoutes(routes);
}

void IdentityRoutes::token(const Call& call, Reply reply) {
    // Checked in order: a readable body, then the client id, then the grant type; an unknown grant
    // is echoed in the description.
    const std::optional<QHash<QString, QString>> fields = parseFields(call.request);
    if (!fields) return reply(oauthError(400, "invalid_request", "The request body could not be read."));
    if (fields->value("client_id") != Hub.options.clientId)
        return reply(oauthError(401, "invalid_client", "Unknown client."));
    const QString grant = fields->value("grant_type");
    if (grant == PasswordRealmGrant) return signInWithPassword(call.request, *fields, std::move(reply));
    if (grant == "refresh_token") return renew(call.request, *fields, std::move(reply));
    reply(oauthError(400, "unsupported_grant_type", "Unsupported grant type: " + grant));
}

void IdentityRoutes::signInWithPassword(const HttpRequest& request, const QHash<QString, QString>& fields,
                                        Reply reply) {
    if (fields.value("realm") != Connection)
        return reply(oauthError(400, "invalid_request", "Unknown realm."));
    const QString audience = fields.value("audience");
    // A missing audience is accepted; only a different one is refused.
    if (!audience.isEmpty() && audience != Hub.options.audience)
        return reply(oauthError(403, "access_denied", "Service not found: " + audience));
    const QString email = fields.value("username").trimmed();
    const QByteArray password = fields.value("password").toUtf8();
    if (email.isEmpty() || password.isEmpty())
        return reply(oauthError(400, "invalid_request", "Missing username or password."));
    const QString address = request.peer.toString();
    // Lower-casing makes the per-account count independent of how the e-mail is typed.
    const QString account = email.toLower();
    // Both limits are checked before any lookup, so a blocked address or account costs neither a
    // storage query nor a hash.
    const int byAddress = FailuresByAddress.count(address);
    const int byAccount = FailuresByAccount.count(account);
    if (byAddress >= FailuresPerAddress) return reply(tooManyRequests(FailuresByAddress.retryAfter(address)));
    if (byAccount >= FailuresPerAccount) return reply(tooManyRequests(FailuresByAccount.retryAfter(account)));
    // The larger of the two counts decides the delay below.
    const int failures = std::max(byAddress, byAccount);

    auto check = [this, request, reply, email, password, address, account] {
        const Stored<std::optional<User>> user = Hub.storage.userByEmail(email);
        if (!user.ok()) return reply(storageFailed(user.error()));
        // An unknown e-mail leaves the hash empty, which the worker replaces with decoyHash.
        const QString hash = *user ? (*user)->passwordHash : QString();
        const bool queued = hashOffLoop(
            Hub.owner, request.connected,
            [hash, password] {
                // The worker returns "ok" or an empty string, the QString the result callback
                // receives.
                return verifyPassword(hash.isEmpty() ? decoyHash() : hash, password) ? QStringLiteral("ok")
                                                                                     : QString();
            },
            [this, request, reply, email, address, account](const QString& result) {
                // Looked up again: the account may have been deleted while the hash was checked.
                const Stored<std::optional<User>> current = Hub.storage.userByEmail(email);
                if (!current.ok()) return reply(storageFailed(current.error()));
                // A wrong password and an account that vanished get the same answer, and both
                // count as failures.
                if (result.isEmpty() || !*current) {
                    FailuresByAddress.record(address);
                    FailuresByAccount.record(account);
                    return reply(oauthError(403, "invalid_grant", "Wrong email or password."));
                }
                // Success clears only the account's failures; the address keeps its count until
                // the window passes.
                FailuresByAccount.forget(account);
                reply(tokenAnswer(request, **current, true));
            });
        // When hashOffLoop does not take the work, the client gets 503 with Retry-After 2.
        if (!queued) reply(busy(HashRetrySeconds));
    };
    if (failures < FreeFailures) return check();
    // Every attempt after a few failures waits, the rightful player's too: the wait is short
    // beside the application's 30 seconds, and the failures age out.
    const int delay = std::min(MaxDelayMs, 250 << std::min(failures - FreeFailures, 8));
    // The check runs later through Hub.owner with its captured copies; nothing is answered until
    // then.
    QTimer::singleShot(delay, Hub.owner, check);
}

void IdentityRoutes::renew(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply) {
    // Refresh tokens are looked up by their digest only.
    const QByteArray digest = Tokens::digest(fields.value("refresh_token").toUtf8());
    const Stored<std::optional<Storage::RefreshToken>> stored = Hub.storage.refreshToken(digest);
    if (!stored.ok()) return reply(storageFailed(stored.error()));
    if (!*stored) return reply(invalidRefreshToken());
    const Storage::RefreshToken& token = **stored;
    const qint64 time = now();
    // A token that was never rotated counts its creation as its last use.
    const qint64 lastUse = token.rotatedAt != 0 ? token.rotatedAt : token.created;
    // Either age ends a sign-in: the family older than SessionDays, or the token idle longer than
    // IdleDays since its last use.
    if (time - token.familyCreated > SessionDays * Day || time - lastUse > IdleDays * Day)
        return reply(invalidRefreshToken());
    // Example with refreshGrace 60: a token rotated 30 seconds ago is renewed again, while one
    // rotated 90 seconds ago revokes its whole family.
    if (token.rotatedAt != 0 && time - token.rotatedAt > Hub.options.refreshGrace) {
        // A token used long after it was exchanged: someone else holds a copy. The whole sign-in
        // ends, on the thief's device and the player's alike; the player signs in again.
        const Stored<Done> revoked = Hub.storage.revokeFamily(token.family);
        writeLog(
            {{"event", "refresh_token_replayed"}, {"peer", request.peer.toString()}, {"user", token.userId}});
        // A replay gets the same answer as an unknown token unless the revocation itself failed.
        return reply(revoked.ok() ? invalidRefreshToken() : storageFailed(revoked.error()));
    }
    const Stored<std::optional<User>> user = Hub.storage.userById(token.userId);
    if (!user.ok()) return reply(storageFailed(user.error()));
    if (!*user) return reply(invalidRefreshToken());
    // Built without a refresh token; the rotated one is added below once storage accepts it.
    HttpResponse answer = tokenAnswer(request, **user, false);
    if (request.fault.value("noRefreshToken").toBool()) return reply(std::move(answer));
    const QByteArray next = Tokens::newRefreshToken();
    // Takes the old digest, the new one and the stored record; on a false result the new token is
    // never sent and the client gets the invalid-token answer.
    const Stored<bool> renewed = Hub.storage.renewRefreshToken(digest, Tokens::digest(next), token);
    if (!renewed.ok()) return reply(storageFailed(renewed.error()));
    if (!*renewed) return reply(invalidRefreshToken());
    // answer.body is the JSON tokenAnswer just built, parsed back so refresh_token can be added.
    QJsonObject body = parseJsonObject(answer.body).value_or(QJsonObject());
    body.insert("refresh_token", QString::fromLatin1(next));
    reply(HttpResponse::json(200, body));
}

HttpResponse IdentityRoutes::tokenAnswer(const HttpRequest& request, const User& user,
                                         bool withRefreshToken) {
    QJsonObject claims;
    // Only the request's fault switches iss and aud can override these identity-token claims.
    for (const char* name : {"iss", "aud"})
        if (request.fault.contains(name)) claims.insert(name, request.fault.value(name));
    QJsonObject body{{"access_token", QString::fromLatin1(Hub.tokens.accessToken(user))},
                     {"id_token", QString::fromLatin1(Hub.tokens.identityToken(user, claims))},
                     {"scope", "openid profile email offline_access"},
                     {"expires_in", Hub.options.tokenLifetime},
                     {"token_type", "Bearer"}};
    if (withRefreshToken && !request.fault.value("noRefreshToken").toBool()) {
        // Only the digest is stored; the plain token leaves the hub in this answer alone.
        const QByteArray refresh = Tokens::newRefreshToken();
        const QByteArray digest = Tokens::digest(refresh);
        const qint64 time = now();
        const Stored<Done> added =
            Hub.storage.addRefreshToken(digest, {user.id, QString::fromLatin1(digest), time, time, 0});
        // A storage failure replaces the whole answer, so no access token goes out without the
        // refresh token asked for.
        if (!added.ok()) return storageFailed(added.error());
        body.insert("refresh_token", QString::fromLatin1(refresh));
    }
    return HttpResponse::json(200, body);
}

// Sign-up tells whether an address has an account (`user_exists`): the application shows it, so
// a player who already signed up knows to sign in instead. The per-address limit keeps anyone
// from testing many addresses.
void IdentityRoutes::signUp(const Call& call, Reply reply) {
    // Input checks come first, so a malformed request does not use up one of the address's
    // sign-ups.
    const std::optional<QJsonObject> body = parseJsonObject(call.request.body);
    if (!body) return reply(signUpError("invalid_body", "The request body is not a JSON object."));
    if (body->value("client_id").toString() != Hub.options.clientId)
        return reply(signUpError("invalid_client", "Unknown client."));
    if (body->value("connection").toString() != Connection)
        return reply(signUpError("invalid_connection", "Unknown connection."));
    const QString email = body->value("email").toString().trimmed();
    const QString password = body->value("password").toString();
    if (!validMailAddress(email))
        return reply(signUpError("invalid_email", "Please enter a valid email address."));
    // Counted in code points, not UTF-16 units: a character outside the Basic Multilingual Plane
    // counts once.
    if (password.toUcs4().size() < MinimumPasswordLength)
        return reply(signUpError("invalid_password", "The password must have at least 8 characters."));
    const QString address = call.request.peer.toString();
    // The attempt is taken before the existence check, so each probe of whether an e-mail has an
    // account counts against the address.
    if (!SignUps.take(address)) return reply(tooManyRequests(SignUps.retryAfter(address)));
    const Stored<std::optional<User>> existing = Hub.storage.userByEmail(email);
    if (!existing.ok()) return reply(storageFailed(existing.error()));
    if (*existing) return reply(signUpError("user_exists", "The user already exists."));
    // At most 200 UTF-16 units of the trimmed name are kept.
    const QString name = body->value("name").toString().trimmed().left(200);
    const QByteArray utf8 = password.toUtf8();
    const bool queued = hashOffLoop(
        Hub.owner, call.request.connected, [utf8] { return hashPassword(utf8); },
        [this, reply, email, name](const QString& hash) {
            // The id is "hub|" followed by the UUID as 32 hexadecimal digits, without braces or
            // dashes.
            const User user{"hub|" + QUuid::createUuid().toString(QUuid::Id128), email, name, hash};
            // An empty hash means hashing gave nothing, and no account is made.
            if (hash.isEmpty())
                return reply(HttpResponse::error(500, "the account could not be made, please try later"));
            // The e-mail may have been taken while the password was hashed.
            const Stored<bool> added = Hub.storage.addUser(user);
            if (!added.ok()) return reply(storageFailed(added.error()));
            if (!*added) return reply(signUpError("user_exists", "The user already exists."));
            reply(HttpResponse::json(200, {{"_id", user.id}, {"email", email}, {"email_verified", false}}));
        });
    // As in sign-in: work hashOffLoop did not queue is answered with 503 and Retry-After 2.
    if (!queued) reply(busy(HashRetrySeconds));
}

void IdentityRoutes::pruneTokens() {
    const qint64 time = now();
    // Three cutoffs go to storage: SessionDays before now for families, IdleDays for idle tokens
    // and RotatedKeepDays for rotated ones.
    Hub.storage.pruneRefreshTokens(time - SessionDays * Day, time - IdleDays * Day,
                                   time - RotatedKeepDays * Day);
}

} // namespace hub
