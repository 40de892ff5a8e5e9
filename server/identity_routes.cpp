#include "server/identity_routes.h"

#include "server/hub_context.h"
#include "server/password_reset.h"
#include "server/passwords.h"
#include "server/request_body.h"

#include <QJsonArray>
#include <QUuid>

namespace hub {

namespace {

HttpResponse oauthError(int status, const QString& error, const QString& description) {
    return HttpResponse::json(status, {{"error", error}, {"error_description", description}});
}

// The sign-up's error form: a `code` the application maps to its own message, and a readable
// `description` for the codes it does not know.
HttpResponse signUpError(const QString& code, const QString& description) {
    return HttpResponse::json(400, {{"code", code}, {"description", description}, {"statusCode", 400}});
}

bool plausibleEmail(const QString& email) {
    const qsizetype at = email.indexOf('@');
    return email.size() <= 254 && at > 0 && at == email.lastIndexOf('@') && at < email.size() - 1 &&
           !email.contains(' ');
}

// A password hash to check against when the e-mail is unknown, so that the answer takes as long
// as for a wrong password and does not tell which e-mails have accounts.
const QString& decoyHash() {
    static const QString hash = hashPassword(QUuid::createUuid().toByteArray());
    return hash;
}

} // namespace

bool IdentityRoutes::handle(const HttpRequest& request, Reply& reply) {
    const bool post = request.method == "POST";
    if (request.path == "/oauth/token" && post)
        token(request, std::move(reply));
    else if (request.path == "/dbconnections/signup" && post)
        signUp(request, std::move(reply));
    else if (request.path == "/dbconnections/change_password" && post)
        changePassword(request, std::move(reply));
    else
        return handleResetPage(request, Hub, reply);
    return true;
}

void IdentityRoutes::token(const HttpRequest& request, Reply reply) {
    const std::optional<QHash<QString, QString>> fields = parseFields(request);
    if (!fields) return reply(oauthError(400, "invalid_request", "The request body could not be read."));
    if (fields->value("client_id") != Hub.options.clientId)
        return reply(oauthError(401, "invalid_client", "Unknown client."));
    const QString grant = fields->value("grant_type");
    if (grant == PasswordRealmGrant) return signInWithPassword(request, *fields, std::move(reply));
    if (grant == "refresh_token") return renew(request, *fields, std::move(reply));
    reply(oauthError(400, "unsupported_grant_type", "Unsupported grant type: " + grant));
}

void IdentityRoutes::signInWithPassword(const HttpRequest& request, const QHash<QString, QString>& fields,
                                        Reply reply) {
    if (fields.value("realm") != Connection)
        return reply(oauthError(400, "invalid_request", "Unknown realm."));
    const QString audience = fields.value("audience");
    if (!audience.isEmpty() && audience != Hub.options.audience)
        return reply(oauthError(403, "access_denied", "Service not found: " + audience));
    const QString email = fields.value("username").trimmed();
    const QByteArray password = fields.value("password").toUtf8();
    if (email.isEmpty() || password.isEmpty())
        return reply(oauthError(400, "invalid_request", "Missing username or password."));
    const std::optional<User> user = Hub.storage.userByEmail(email);
    const QString hash = user ? user->passwordHash : QString();
    hashOffLoop(
        Hub.owner,
        [hash, password] {
            return verifyPassword(hash.isEmpty() ? decoyHash() : hash, password) ? QStringLiteral("ok")
                                                                                 : QString();
        },
        [this, request, reply, email](const QString& result) {
            // Looked up again: the account may have been deleted while the hash was checked.
            const std::optional<User> current = Hub.storage.userByEmail(email);
            if (result.isEmpty() || !current)
                return reply(oauthError(403, "invalid_grant", "Wrong email or password."));
            reply(tokenAnswer(request, *current, true));
        });
}

void IdentityRoutes::renew(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply) {
    const QByteArray digest = Tokens::digest(fields.value("refresh_token").toUtf8());
    const std::optional<Storage::RefreshToken> stored = Hub.storage.refreshToken(digest);
    const std::optional<User> user = stored ? Hub.storage.userById(stored->userId) : std::nullopt;
    // A token that was already exchanged is refused, but its successor stays valid: two renewals
    // of one application can overlap, and the one that lost must not sign the player out.
    if (!user || stored->rotatedAt != 0)
        return reply(oauthError(403, "invalid_grant", "Unknown or invalid refresh token."));
    HttpResponse answer = tokenAnswer(request, *user, false);
    if (request.fault.value("noRefreshToken").toBool()) return reply(std::move(answer));
    const QByteArray next = Tokens::newRefreshToken();
    if (!Hub.storage.rotateRefreshToken(digest, Tokens::digest(next), user->id))
        return reply(oauthError(403, "invalid_grant", "Unknown or invalid refresh token."));
    QJsonObject body = parseJsonObject(answer.body).value_or(QJsonObject());
    body.insert("refresh_token", QString::fromLatin1(next));
    reply(HttpResponse::json(200, body));
}

HttpResponse IdentityRoutes::tokenAnswer(const HttpRequest& request, const User& user,
                                         bool withRefreshToken) {
    QJsonObject claims;
    for (const char* name : {"iss", "aud"})
        if (request.fault.contains(name)) claims.insert(name, request.fault.value(name));
    QJsonObject body{{"access_token", QString::fromLatin1(Hub.tokens.accessToken(user))},
                     {"id_token", QString::fromLatin1(Hub.tokens.identityToken(user, claims))},
                     {"scope", "openid profile email offline_access"},
                     {"expires_in", Hub.options.tokenLifetime},
                     {"token_type", "Bearer"}};
    if (withRefreshToken && !request.fault.value("noRefreshToken").toBool()) {
        const QByteArray refresh = Tokens::newRefreshToken();
        if (Hub.storage.addRefreshToken(Tokens::digest(refresh), user.id))
            body.insert("refresh_token", QString::fromLatin1(refresh));
    }
    return HttpResponse::json(200, body);
}

void IdentityRoutes::signUp(const HttpRequest& request, Reply reply) {
    const std::optional<QJsonObject> body = parseJsonObject(request.body);
    if (!body) return reply(signUpError("invalid_body", "The request body is not a JSON object."));
    if (body->value("client_id").toString() != Hub.options.clientId)
        return reply(signUpError("invalid_client", "Unknown client."));
    if (body->value("connection").toString() != Connection)
        return reply(signUpError("invalid_connection", "Unknown connection."));
    const QString email = body->value("email").toString().trimmed();
    const QString password = body->value("password").toString();
    if (!plausibleEmail(email))
        return reply(signUpError("invalid_email", "Please enter a valid email address."));
    if (password.toUcs4().size() < MinimumPasswordLength)
        return reply(signUpError("invalid_password", "The password must have at least 8 characters."));
    if (Hub.storage.userByEmail(email)) return reply(signUpError("user_exists", "The user already exists."));
    const QString name = body->value("name").toString().trimmed().left(200);
    const QByteArray utf8 = password.toUtf8();
    hashOffLoop(
        Hub.owner, [utf8] { return hashPassword(utf8); },
        [this, reply, email, name](const QString& hash) {
            const User user{"hub|" + QUuid::createUuid().toString(QUuid::Id128), email, name, hash};
            if (hash.isEmpty())
                return reply(HttpResponse::error(500, "the account could not be made, please try later"));
            // The e-mail may have been taken while the password was hashed.
            if (!Hub.storage.addUser(user))
                return reply(
                    Hub.storage.userByEmail(email)
                        ? signUpError("user_exists", "The user already exists.")
                        : HttpResponse::error(500, "the account could not be made, please try later"));
            reply(HttpResponse::json(200, {{"_id", user.id}, {"email", email}, {"email_verified", false}}));
        });
}

void IdentityRoutes::changePassword(const HttpRequest& request, Reply reply) {
    const std::optional<QJsonObject> body = parseJsonObject(request.body);
    if (!body || body->value("client_id").toString() != Hub.options.clientId)
        return reply(oauthError(400, "invalid_request", "Unknown client."));
    // The same answer whether or not the e-mail has an account, so it tells nobody which do.
    if (const std::optional<User> user = Hub.storage.userByEmail(body->value("email").toString().trimmed()))
        sendResetMail(*user, Hub);
    reply(HttpResponse::text(200, "text/plain; charset=utf-8",
                             "We've just sent you an email to reset your password."));
}

} // namespace hub
