/*
 * Adapts the account screen's interface to the online layer. Each method forwards to a static call
 * on VLTAccount, except deleteAccount, which goes through VLTSocial. checkSignIn turns the
 * keyring's readable flag into the Done convention: nothing means all is well, and otherwise the
 * text says what went wrong, in the player's language.
 */
#include "shell/online_account.h"

#include <QCoreApplication>

#include "online/account.h"
#include "online/social.h"

std::optional<QJsonObject> VLTOnlineAccount::profile() const {
    return VLTAccount::profile();
}

void VLTOnlineAccount::signOut() {
    VLTAccount::signOut();
}

void VLTOnlineAccount::signIn(const QString& email, const QString& password, Done done) {
    VLTAccount::signInEmail(email, password, std::move(done));
}

void VLTOnlineAccount::signUp(const QString& name, const QString& email, const QString& password, Done done) {
    VLTAccount::signUpName(name, email, password, std::move(done));
}

void VLTOnlineAccount::resetPassword(const QString& email, Done done) {
    VLTAccount::resetPassword(email, std::move(done));
}

void VLTOnlineAccount::deleteAccount(Done done) {
    VLTSocial::deleteAccount(std::move(done));
}

void VLTOnlineAccount::checkSignIn(Done done) {
    // The callback is kept by copy because it runs after checkSignIn has returned.
    VLTAccount::tokensReadable([done](bool readable) {
        done(readable
                 ? std::nullopt
                 : std::optional<QString>(QCoreApplication::translate(
                       "VLTAccountView", "Your sign-in could not be read from the keyring. Sign in again.")));
    });
}
