/*
 * Talks to the identity provider for the player account and hands results back through callbacks.
 * A password sign-in is a form POST to the token endpoint; keep then checks the ID token's claims
 * and saves the profile and tokens through VLTAccountStore. Sign-up and password reset are JSON
 * POSTs, and a successful sign-up goes straight on to a sign-in. Access tokens are read from the
 * store on every call. A stale one is renewed with the refresh token, and the Renewing list is the
 * only state shared between calls: it makes every concurrent caller wait for a single renewal,
 * which Renewed settles against the account as it was reread.
 */
#include "online/account.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>

#include "catalog/reply_limit.h"
#include "online/account_store.h"
#include "online/http_exchange.h"
#include "online/identity_token.h"
#include "online/online_settings.h"

namespace {

constexpr int kIdentityIdleSeconds = 30;
const QString kConnection = "Username-Password-Authentication";
const QString kScope = "openid profile email offline_access";
// The identity provider's documented grant type for a password checked in one named connection.
const QString kPasswordRealmGrant = "http://auth0.com/oauth/grant-type/password-realm";
QString Unreachable() {
    return QCoreApplication::translate("VLTAccount",
                                       "Could not reach the sign in server. Check the internet connection.");
}

QString NotSaved() {
    return QCoreApplication::translate("VLTAccount", "Could not save the account on this computer.");
}
// Only quoted in the sign-up message text; nothing here checks a password's length.
constexpr int kMinimumPasswordLength = 8;

// Blanks and tabs only: a line end typed into the field is kept, as the provider would see it.
QString TrimBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(start, end - start);
}

QNetworkRequest IdentityRequest(const QString& endpoint, const char* contentType) {
    QNetworkRequest request =
        VLTHttp::Request(VLTOnlineSettings::identityBase() + endpoint, kIdentityIdleSeconds);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

QString SignUpMessage(const QJsonObject& answer) {
    // A "code" field wins over "error"; going through QVariant turns a numeric code into text as
    // well.
    const QString code = answer.contains("code") ? answer.value("code").toVariant().toString()
                                                 : answer.value("error").toVariant().toString();
    if (code == "invalid_password")
        return QCoreApplication::translate("VLTAccount", "The password must have at least %1 characters.")
            .arg(kMinimumPasswordLength);
    if (code == "invalid_signup" || code == "user_exists")
        return QCoreApplication::translate(
            "VLTAccount",
            "There is already an account with this email (or it can't be used). Try signing in.");
    // Known codes come first, then the provider's own description, then any message (a non-JSON
    // body arrives as one), then a generic text.
    if (answer.value("description").isString()) return answer.value("description").toString();
    if (answer.contains("message")) return answer.value("message").toVariant().toString();
    return QCoreApplication::translate("VLTAccount", "Could not create the account.");
}

// The stored access token while it is good for more than a minute.
std::optional<QString> FreshToken(const QJsonObject& account) {
    const QString token = account.value("access_token").toString();
    // A missing expires_at reads as 0 and is always stale. With expires_at 1000, the token is
    // stale at now 950 (940 <= 950) and fresh at now 930.
    if (!VLTIdentityToken::IsThreePart(token) ||
        account.value("expires_at").toDouble() - 60 <= VLTOnlineSettings::now())
        return std::nullopt;
    return token;
}

// The callers waiting for the renewal in flight; nothing while none runs.
std::optional<QList<VLTAccount::TokenCallback>>& Renewing() {
    // Engaged exactly while a renewal is in flight; its first entry is the caller that started it.
    static std::optional<QList<VLTAccount::TokenCallback>> waiting;
    return waiting;
}

void HandOut(std::optional<QString> token) {
    // The list is taken and cleared before any callback runs, so a callback that asks for a token
    // again starts a new renewal instead of joining the finished one.
    const QList<VLTAccount::TokenCallback> waiting = Renewing().value_or(QList<VLTAccount::TokenCallback>{});
    Renewing().reset();
    for (const VLTAccount::TokenCallback& callback : waiting)
        callback(token);
}

// The renewal's answer, merged into the account as it is now. The answer is kept when the account
// still holds the refresh token that was sent, or when its tokens could not be read at all (a
// slow keyring) while its profile is unchanged: dropping it would lose the rotated refresh token.
// A refused renewal hands out a token another caller (another process) obtained meanwhile.
void Renewed(const QString& sent, const QJsonValue& profile, const std::optional<QJsonObject>& answer,
             std::optional<QJsonObject> current) {
    // The account is gone or belongs to another profile, so the sign-out or other sign-in stands
    // and nobody gets a token.
    if (!current || current->value("profile") != profile) return HandOut(std::nullopt);
    const QJsonValue stored = current->value("refresh_token");
    // An undefined stored token together with no access token means the keyring could not be read,
    // as opposed to another refresh token having replaced ours.
    const bool ours =
        stored == QJsonValue(sent) || (stored.isUndefined() && !current->contains("access_token"));
    // A refused or unreadable answer, or one for a replaced refresh token, still hands out the
    // current record's token if it is fresh.
    if (!answer || !answer->value("access_token").isString() || !ours) return HandOut(FreshToken(*current));
    VLTAccount::KeepTokens(*current, *answer);
    // KeepTokens copies only what the answer carries, so without a rotated token the one sent is
    // written back into a record that lost its own.
    if (!current->value("refresh_token").isString()) current->insert("refresh_token", sent);
    const QString token = answer->value("access_token").toString();
    // Not kept on disk, the token still serves this session.
    VLTAccountStore::save(*current, [token](bool) { HandOut(token); });
}

} // namespace

QString VLTAccount::path() {
    return VLTAccountStore::path();
}

std::optional<QJsonObject> VLTAccount::stored() {
    return VLTAccountStore::readFile();
}

std::optional<QJsonObject> VLTAccount::profile() {
    const auto account = stored();
    // A record without a profile object counts as signed out, even if it holds tokens.
    if (!account || !account->value("profile").isObject()) return std::nullopt;
    return account->value("profile").toObject();
}

void VLTAccount::signOut() {
    VLTAccountStore::remove();
}

void VLTAccount::finishSignOut() {
    VLTAccountStore::forgetLeftovers();
}

// QMap iterates in key order, so {"b": "x y", "a": "1+1"} becomes "a=1%2B1&b=x%20y".
QByteArray VLTAccount::FormBody(const QMap<QString, QString>& fields) {
    QByteArrayList pairs;
    // Only letters, digits and "-._~" stay as they are, so "&", "=", "+" and spaces are escaped.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        pairs << QUrl::toPercentEncoding(field.key()) + "=" + QUrl::toPercentEncoding(field.value());
    return pairs.join('&');
}

void VLTAccount::post(const QString& endpoint, const QJsonObject& json, PostDone done) {
    VLTHttp::Send(VLTHttp::Session::Ephemeral, IdentityRequest(endpoint, "application/json"), "POST",
                  QJsonDocument(json).toJson(QJsonDocument::Compact), VLTReadLimit::IdentityAnswer,
                  [done](const VLTHttpAnswer& answer) {
                      // An empty body leaves the answer empty, and done still receives the status
                      // and any transport error.
                      std::optional<QJsonObject> object;
                      if (!answer.body.isEmpty()) {
                          object = VLTIdentityToken::Answer(answer.body);
                          if (!object) {
                              // A body that is not JSON (a proxy's error page) still says something.
                              auto decoder = QStringDecoder(QStringDecoder::Utf8);
                              QString text = decoder.decode(answer.body);
                              // Bytes that are not valid UTF-8 give an empty message rather than
                              // garbled text.
                              if (decoder.hasError()) text.clear();
                              object = QJsonObject{{"message", text}};
                          }
                      }
                      done(object, answer.status, answer.transportError);
                  });
}

void VLTAccount::tokenRequest(const QMap<QString, QString>& fields, TokenDone done) {
    VLTHttp::Send(VLTHttp::Session::Ephemeral,
                  IdentityRequest("/oauth/token", "application/x-www-form-urlencoded"), "POST",
                  FormBody(fields), VLTReadLimit::IdentityAnswer, [done](const VLTHttpAnswer& answer) {
                      // The body is parsed even after a transport error; keep checks that error
                      // first.
                      done(VLTIdentityToken::Answer(answer.body), answer.transportError);
                  });
}

void VLTAccount::KeepTokens(QJsonObject& account, const QJsonObject& answer) {
    // Only string values are copied, so a token the answer leaves out keeps its old value in the
    // account.
    for (const char* key : {"id_token", "access_token", "refresh_token"})
        if (answer.value(key).isString()) account.insert(key, answer.value(key));
    // The expiry is stored as an absolute time: with now 1000 and expires_in 3600, expires_at
    // becomes 4600.
    if (answer.value("expires_in").isDouble())
        account.insert("expires_at", VLTOnlineSettings::now() + answer.value("expires_in").toDouble());
}

void VLTAccount::keep(const std::optional<QJsonObject>& answer, const std::optional<QString>& transportError,
                      Done done) {
    // Every outcome, including those decided here without a request, reaches done through
    // VLTHttp::Post.
    const auto finish = [done](std::optional<QString> message) {
        VLTHttp::Post([done, message] { done(message); });
    };
    // A transport error wins over any body that came with it.
    if (transportError) return finish(Unreachable());
    if (answer && answer->value("id_token").isString()) {
        const auto claims = VLTIdentityToken::Claims(answer->value("id_token").toString());
        // Claims that cannot be read, or that name another issuer (the identity base with a
        // trailing slash) or client, store nothing.
        if (!claims || !VLTIdentityToken::IsFor(*claims, VLTOnlineSettings::identityBase() + "/",
                                                VLTOnlineSettings::clientId()))
            return finish(QCoreApplication::translate("VLTAccount", "the sign in answer was not valid"));
        // The new record holds only the profile and the tokens, and saving it replaces whatever
        // account was there.
        QJsonObject account{{"profile", VLTIdentityToken::Profile(*claims)}};
        KeepTokens(account, *answer);
        return VLTAccountStore::save(account, [finish](bool saved) {
            finish(saved ? std::nullopt : std::optional<QString>(NotSaved()));
        });
    }
    // The provider's refusal (a wrong password, for example) is shown as the provider worded it.
    if (answer && answer->contains("error_description"))
        return finish(answer->value("error_description").toVariant().toString());
    finish(QCoreApplication::translate("VLTAccount", "the sign in server did not answer as expected"));
}

void VLTAccount::signInEmail(const QString& email, const QString& password, Done done) {
    // Only the e-mail is trimmed; the password goes exactly as typed, so leading or trailing
    // blanks in it count.
    tokenRequest({{"grant_type", kPasswordRealmGrant},
                  {"client_id", VLTOnlineSettings::clientId()},
                  {"realm", kConnection},
                  {"username", TrimBlanks(email)},
                  {"password", password},
                  {"scope", kScope},
                  {"audience", VLTOnlineSettings::apiIdentifier()}},
                 [done](std::optional<QJsonObject> answer, std::optional<QString> error) {
                     keep(answer, error, done);
                 });
}

void VLTAccount::signUpName(const QString& name, const QString& email, const QString& password, Done done) {
    const QString trimmedEmail = TrimBlanks(email);
    QJsonObject body{{"client_id", VLTOnlineSettings::clientId()},
                     {"connection", kConnection},
                     {"email", trimmedEmail},
                     {"password", password}};
    // The name field is left out when it is empty after trimming.
    if (const QString trimmedName = TrimBlanks(name); !trimmedName.isEmpty())
        body.insert("name", trimmedName);
    post("/dbconnections/signup", body,
         [trimmedEmail, password, done](std::optional<QJsonObject> answer, int status,
                                        std::optional<QString> error) {
             // A missing body counts as unreachable whatever the status.
             if (error || !answer) return done(Unreachable());
             // The sign-in uses the trimmed e-mail, and its outcome becomes this call's outcome.
             if (status < 400) return signInEmail(trimmedEmail, password, done);
             done(SignUpMessage(*answer));
         });
}

void VLTAccount::resetPassword(const QString& email, Done done) {
    const QJsonObject body{{"client_id", VLTOnlineSettings::clientId()},
                           {"connection", kConnection},
                           {"email", TrimBlanks(email)}};
    post("/dbconnections/change_password", body,
         [done](std::optional<QJsonObject> answer, int status, std::optional<QString> error) {
             if (error) return done(Unreachable());
             // Any status under 400 counts as sent, whatever the body says.
             if (status < 400) return done(std::nullopt);
             if (!answer || !answer->contains("error_description"))
                 return done(QCoreApplication::translate("VLTAccount", "Could not send the email."));
             done(answer->value("error_description").toVariant().toString());
         });
}

void VLTAccount::accessToken(TokenCallback callback) {
    VLTAccountStore::load([callback](std::optional<QJsonObject> account) {
        // Without a profile, or without a well-formed access token, the answer is nothing and no
        // renewal is tried, unlike renewedToken.
        if (!account || !account->value("profile").isObject() || !account->value("access_token").isString() ||
            !VLTIdentityToken::IsThreePart(account->value("access_token").toString()))
            return callback(std::nullopt);
        // A fresh token is handed out from within the load callback, without a request.
        if (const auto token = FreshToken(*account)) return callback(token);
        renew(*account, callback);
    });
}

void VLTAccount::renewedToken(TokenCallback callback) {
    VLTAccountStore::load([callback](std::optional<QJsonObject> account) {
        // Only the profile is checked, so a renewal runs even when the stored access token is
        // missing or still fresh.
        if (!account || !account->value("profile").isObject()) return callback(std::nullopt);
        renew(*account, callback);
    });
}

void VLTAccount::renew(const QJsonObject& account, TokenCallback callback) {
    // Without a refresh token there is nothing to renew with, so this caller alone gets nothing
    // and the waiting list is untouched.
    if (!account.value("refresh_token").isString()) return callback(std::nullopt);
    // The provider rotates refresh tokens: a second renewal with the same one would be refused,
    // so everyone who asks meanwhile waits for the one in flight.
    if (Renewing()) return Renewing()->append(callback);
    // This caller starts the list; Renewed hands the outcome to it and to every caller appended
    // meanwhile.
    Renewing() = QList<TokenCallback>{callback};
    // The refresh token and profile sent are kept so that Renewed can tell whether the record was
    // replaced while the request ran.
    const QString sent = account.value("refresh_token").toString();
    const QJsonValue profile = account.value("profile");
    tokenRequest({{"grant_type", "refresh_token"},
                  {"client_id", VLTOnlineSettings::clientId()},
                  {"refresh_token", sent}},
                 [sent, profile](std::optional<QJsonObject> answer, std::optional<QString>) {
                     // Read again: a sign-out or another sign-in meanwhile must not be undone.
                     VLTAccountStore::load([sent, profile, answer](std::optional<QJsonObject> current) {
                         Renewed(sent, profile, answer, current);
                     });
                 });
}

void VLTAccount::tokensReadable(std::function<void(bool)> done) {
    VLTAccountStore::load([done](std::optional<QJsonObject> account) {
        // False only for a record that has a profile but neither token; a signed-out player counts
        // as readable.
        done(!account || !account->value("profile").isObject() ||
             account->value("refresh_token").isString() || account->value("access_token").isString());
    });
}
