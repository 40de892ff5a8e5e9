// Where the account record lives. The profile and the access token's expiry are kept in the
// account file (mode 0600, replaced whole). The three tokens go to the desktop's Secret Service
// keyring when one answers within two seconds; without a keyring (a bare server, a test machine)
// they stay in the account file, and the application says once on the standard error stream that
// they are stored unencrypted.
#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class VLTAccountStore {
  public:
    using Loaded = std::function<void(std::optional<QJsonObject>)>;

    // $VELTRANO_ACCOUNT, else "account.json" in the support folder.
    static QString path();
    // The account file's object as stored (without the tokens when they live in the keyring), or
    // nothing when the file is missing, unreadable or not a JSON object.
    static std::optional<QJsonObject> readFile();
    // The whole account record, tokens included. `done` runs at once when the file holds the
    // tokens, and later on the main thread when they come from the keyring.
    static void load(Loaded done);
    // Replaces the account record; `done` runs on the main thread once the file is written.
    static void save(const QJsonObject& account, std::function<void(bool saved)> done);
    // Deletes the account file and the keyring entry. A keyring that does not answer leaves a note
    // beside the account file, and forgetLeftovers() tries again.
    static void remove();
    // At start: deletes the keyring entry a sign-out could not delete, unless the player signed in
    // again since.
    static void forgetLeftovers();
};
