// What the account screen asks of the online services: the signed-in profile, signing in, up and
// out, the password-reset mail and deleting the account. Completions run on the main thread with
// a short message text on failure and nothing on success.
#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class VLTAccountService {
  public:
    using Done = std::function<void(std::optional<QString> error)>;

    virtual ~VLTAccountService() = default;
    // The signed-in player's profile (any of sub, name, nickname, email, picture), or nothing.
    virtual std::optional<QJsonObject> profile() const = 0;
    virtual void signOut() = 0;
    virtual void signIn(const QString& email, const QString& password, Done done) = 0;
    virtual void signUp(const QString& name, const QString& email, const QString& password, Done done) = 0;
    virtual void resetPassword(const QString& email, Done done) = 0;
    // Deletes the account on the server; the caller signs out on success.
    virtual void deleteAccount(Done done) = 0;
    // Whether the signed-in account's tokens can be read (the keyring may not answer): a message
    // for the player when they cannot, nothing when they can or when signed out.
    virtual void checkSignIn(Done done) { done(std::nullopt); }
};
