// The optional player account at the identity provider: sign in, sign up, password reset, sign
// out, and a valid access token for the other online services, renewed with the refresh token
// when it is about to run out. Nothing is kept in memory: every call reads the account record
// again (VLTAccountStore), so a sign-out or a new sign-in is seen at once everywhere.
//
// Every `done` and callback runs on the main thread. Message texts are shown to the user as they
// are; an empty optional means success.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

struct VLTHttpAnswer;

class VLTAccount {
  public:
    using Done = std::function<void(std::optional<QString> message)>;
    using TokenCallback = std::function<void(std::optional<QString> token)>;
    using PostDone = std::function<void(std::optional<QJsonObject> answer, int status,
                                        std::optional<QString> transportError)>;
    using TokenDone =
        std::function<void(std::optional<QJsonObject> answer, std::optional<QString> transportError)>;

    // The account file's path ($VELTRANO_ACCOUNT, else account.json in the support folder).
    static QString path();
    // The account file's object (tokens left out when the keyring holds them), or nothing.
    static std::optional<QJsonObject> stored();
    // The signed-in player's profile (sub, name, nickname, email, picture), or nothing when signed
    // out.
    static std::optional<QJsonObject> profile();
    // Forgets the account on this computer (file and keyring entry); nothing is sent to a server.
    static void signOut();
    // At start: finishes a sign-out whose keyring entry could not be deleted then.
    static void finishSignOut();

    // Signs in with the e-mail (blanks and tabs trimmed) and the password exactly as typed; on
    // success the account is stored before `done` runs.
    static void signInEmail(const QString& email, const QString& password, Done done);
    // Creates the account at the provider, then signs in with the same e-mail and password.
    static void signUpName(const QString& name, const QString& email, const QString& password, Done done);
    // Asks the provider to send a password-reset e-mail.
    static void resetPassword(const QString& email, Done done);

    // False when the player is signed in but the account's tokens cannot be read (a keyring that
    // does not answer, or lost them): the online services then count the player as signed out.
    static void tokensReadable(std::function<void(bool)> done);

    // A usable access token, or nothing (signed out, or a token that could not be renewed). Called
    // back at once when the stored token is good for more than a minute; otherwise later, after a
    // renewal with the refresh token.
    static void accessToken(TokenCallback callback);
    // A new access token from the refresh token, however long the stored one has left: for when
    // the server refused the stored one (a hub started again with another signing issuer).
    static void renewedToken(TokenCallback callback);

    // JSON POST to the identity provider's `endpoint` (a path such as "/dbconnections/signup").
    static void post(const QString& endpoint, const QJsonObject& json, PostDone done);
    // Trades the account's refresh token for a new access token, kept in the account file.
    static void renew(const QJsonObject& account, TokenCallback callback);
    // Form POST of `fields` to the provider's token endpoint; the answer only when it is an object.
    static void tokenRequest(const QMap<QString, QString>& fields, TokenDone done);
    // Checks a sign-in answer and stores the account it carries; `done` gets the outcome.
    static void keep(const std::optional<QJsonObject>& answer, const std::optional<QString>& transportError,
                     Done done);
    // Copies the tokens the answer carries, and the expiry it gives, into `account`.
    static void KeepTokens(QJsonObject& account, const QJsonObject& answer);

    // The form body of a token request: pairs joined by "&", percent-encoded for a URL query, with
    // every "+" written as "%2B" so a plus sign in a password is not read as a space.
    static QByteArray FormBody(const QMap<QString, QString>& fields);
};
