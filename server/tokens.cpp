#include "server/tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <cstdlib>
#include <jwt.h>
#include <memory>
#include <sodium.h>

namespace hub {

namespace {

constexpr int KeyBytes = 64;

struct JwtFree {
    void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtPointer = std::unique_ptr<jwt_t, JwtFree>;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return bytes;
}

QString grant(jwt_t* jwt, const char* name) {
    return QString::fromUtf8(jwt_get_grant(jwt, name));
}

} // namespace

std::optional<Tokens> Tokens::load(const QString& dataDir, const TokenSettings& settings, QString* error) {
    QFile file(dataDir + "/signing.key");
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == KeyBytes) return Tokens(key, settings);
        *error = file.fileName() + " is damaged; remove it to sign everyone out and start with a new key";
        return std::nullopt;
    }
    const QByteArray key = randomBytes(KeyBytes);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(key) != key.size() ||
        !file.flush()) {
        *error = "cannot write " + file.fileName() + ": " + file.errorString();
        return std::nullopt;
    }
    return Tokens(key, settings);
}

QByteArray Tokens::sign(const QJsonObject& claims) const {
    jwt_t* raw = nullptr;
    if (jwt_new(&raw) != 0) return {};
    JwtPointer jwt(raw);
    const QByteArray json = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    if (jwt_add_grants_json(jwt.get(), json.constData()) != 0 ||
        jwt_set_alg(jwt.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(Key.constData()),
                    static_cast<int>(Key.size())) != 0)
        return {};
    char* encoded = jwt_encode_str(jwt.get());
    const QByteArray token(encoded);
    std::free(encoded);
    return token;
}

QByteArray Tokens::accessToken(const User& user) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return sign({{"iss", Settings.issuer},
                 {"aud", Settings.audience},
                 {"sub", user.id},
                 {"azp", Settings.clientId},
                 {"scope", "openid profile email offline_access"},
                 {"iat", now},
                 {"exp", now + Settings.lifetime},
                 {"ver", user.tokenVersion}});
}

QByteArray Tokens::identityToken(const User& user, const QJsonObject& claims) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject all{{"iss", Settings.issuer},
                    {"aud", Settings.clientId},
                    {"sub", user.id},
                    {"email", user.email},
                    {"nickname", user.email.section('@', 0, 0)},
                    {"iat", now},
                    {"exp", now + Settings.lifetime}};
    if (!user.name.isEmpty()) all.insert("name", user.name);
    for (auto it = claims.begin(); it != claims.end(); ++it)
        all.insert(it.key(), it.value());
    return sign(all);
}

std::optional<Tokens::AccessClaims> Tokens::verifyAccessToken(const QByteArray& token) const {
    jwt_t* raw = nullptr;
    // The library checks the signature only; the algorithm, the time and the claims are ours to
    // check, or a token signed with "none" or for another audience would pass.
    if (token.isEmpty() || token.count('.') != 2 ||
        jwt_decode(&raw, token.constData(), reinterpret_cast<const unsigned char*>(Key.constData()),
                   static_cast<int>(Key.size())) != 0)
        return std::nullopt;
    JwtPointer jwt(raw);
    const bool valid = jwt_get_alg(jwt.get()) == JWT_ALG_HS256 &&
                       grant(jwt.get(), "iss") == Settings.issuer &&
                       grant(jwt.get(), "aud") == Settings.audience &&
                       jwt_get_grant_int(jwt.get(), "exp") > QDateTime::currentSecsSinceEpoch();
    if (!valid) return std::nullopt;
    const long version = jwt_get_grant_int(jwt.get(), "ver");
    return AccessClaims{grant(jwt.get(), "sub"), version < 0 ? 0 : version};
}

QByteArray Tokens::newRefreshToken() {
    return randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray Tokens::digest(const QByteArray& secret) {
    return QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex();
}

} // namespace hub
