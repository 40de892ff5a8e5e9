// The identity provider's tokens: HS256-signed access and identity tokens, and opaque refresh
// tokens. The signing key is made on first start and kept in the data folder, readable by the
// hub's user only.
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
    // Loads the key from `dataDir`, making it first when there is none; nothing on failure.
    static std::optional<Tokens> load(const QString& dataDir, const TokenSettings& settings, QString* error);

    const TokenSettings& settings() const { return Settings; }
    QByteArray accessToken(const User& user) const;
    // `claims` replaces or adds claims (a test switch gives tokens another `iss` or `aud`).
    QByteArray identityToken(const User& user, const QJsonObject& claims = {}) const;
    struct AccessClaims {
        QString subject;
        qint64 version = 0; // the account's token version when it was issued (0 when absent)
    };
    // The claims of an access token that this hub signed with HS256 for its own issuer and
    // audience and that has not run out; nothing otherwise. Whether the user still exists, and
    // still has that token version, is the caller's check.
    std::optional<AccessClaims> verifyAccessToken(const QByteArray& token) const;

    static QByteArray newRefreshToken();
    // What the database keeps of a refresh token or a reset ticket: its SHA-256 in hex.
    static QByteArray digest(const QByteArray& secret);

  private:
    Tokens(QByteArray key, TokenSettings settings) : Key(std::move(key)), Settings(std::move(settings)) {}
    QByteArray sign(const QJsonObject& claims) const;

    QByteArray Key;
    TokenSettings Settings;
};

} // namespace hub
