// The identity provider's tokens: HS256-signed access and identity tokens, and opaque refresh
// tokens. The signing keys live in the database, so every hub on it signs and checks the same
// tokens: the first hub makes the first key, `veltrano-hub --rotate-signing-key` makes a new
// current one, and a retired key still checks the tokens it signed until they run out. Each
// token names its key ("kid" in its header); those of a hub from before, which name none, are
// checked with the oldest key.
#pragma once

#include "server/storage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace hub {

struct TokenSettings {
    QString issuer;   // with its final "/"
    QString clientId; // the identity token's audience
    QString audience; // the API identifier: the access token's audience
    int lifetime = 3600;
};

class Tokens {
  public:
    // How long a hub signs with a key after another one rotated it: hubs read the keys again
    // this often.
    static constexpr qint64 ReloadSeconds = 30;

    // Reads the keys from `storage`, making the first when there is none (a key file that an
    // older hub kept in `dataDir` becomes that key, so its tokens stay valid); nothing on failure.
    static std::optional<Tokens> load(Storage& storage, const QString& dataDir, const TokenSettings& settings,
                                      QString* error);
    // Makes a new current key and forgets keys whose tokens have all run out; the key's id, or
    // nothing on failure.
    static std::optional<QString> rotate(Storage& storage, const TokenSettings& settings, QString* error);
    // Tokens signed and checked with these keys only (the first signs), as a test signs its own.
    Tokens(QList<SigningKey> keys, TokenSettings settings);

    const TokenSettings& settings() const { return Settings; }
    QByteArray accessToken(const User& user) const;
    // `claims` replaces or adds claims (a test switch gives tokens another `iss` or `aud`).
    QByteArray identityToken(const User& user, const QJsonObject& claims = {}) const;
    struct AccessClaims {
        QString subject;
        qint64 version = 0; // the account's token version when it was issued (0 when absent)
    };
    // The claims of an access token that a hub of this database signed with HS256 for its own
    // issuer and audience and that has not run out; nothing otherwise. Whether the user still exists, and
    // still has that token version, is the caller's check.
    std::optional<AccessClaims> verifyAccessToken(const QByteArray& token) const;

    static QByteArray newRefreshToken();
    // What the database keeps of a refresh token or a reset ticket: its SHA-256 in hex.
    static QByteArray digest(const QByteArray& secret);

  private:
    QByteArray sign(const QJsonObject& claims) const;
    // Reads the keys again when they are older than `age` seconds (a failed read keeps the old).
    void reload(qint64 age) const;
    const SigningKey* key(const QString& id) const;

    Storage* Keys = nullptr; // none: the keys given stay the only ones
    mutable QList<SigningKey> Known;
    mutable qint64 LoadedAt = 0;
    TokenSettings Settings;
};

} // namespace hub
