#include "server/tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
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

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

SigningKey newKey() {
    return {QString::fromLatin1(randomBytes(8).toHex()), randomBytes(KeyBytes), nowSeconds(), 0};
}

// The "kid" of a token's header, read before its signature can be checked (it names the key).
QString keyIdOf(const QByteArray& token) {
    const QByteArray header =
        QByteArray::fromBase64(token.left(token.indexOf('.')), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(header).object().value("kid").toString();
}

} // namespace

Tokens::Tokens(QList<SigningKey> keys, TokenSettings settings)
    : Known(std::move(keys)), LoadedAt(nowSeconds()), Settings(std::move(settings)) {}

std::optional<Tokens> Tokens::load(Storage& storage, const QString& dataDir, const TokenSettings& settings,
                                   QString* error) {
    Stored<QList<SigningKey>> keys = storage.signingKeys();
    if (keys.ok() && keys->isEmpty()) {
        SigningKey first = newKey();
        QFile file(dataDir + "/signing.key");
        if (file.open(QIODevice::ReadOnly)) {
            first.secret = file.readAll();
            if (first.secret.size() != KeyBytes) {
                *error =
                    file.fileName() + " is damaged; remove it to sign everyone out and start with a new key";
                return std::nullopt;
            }
        }
        // False when another hub made the first key meanwhile: that one is read below.
        const Stored<bool> added = storage.addSigningKey(first, false);
        if (added.ok() && *added) file.remove();
        keys = storage.signingKeys();
    }
    if (!keys.ok() || keys->isEmpty()) {
        *error = "cannot read or make the token signing key in the database" +
                 (keys.ok() ? QString() : ": " + keys.error().reason);
        return std::nullopt;
    }
    Tokens tokens(*keys, settings);
    tokens.Keys = &storage;
    return tokens;
}

std::optional<QString> Tokens::rotate(Storage& storage, const TokenSettings& settings, QString* error) {
    const SigningKey key = newKey();
    const Stored<bool> added = storage.addSigningKey(key, true);
    if (!added.ok() || !*added) {
        *error = "cannot store a new signing key" + (added.ok() ? QString() : ": " + added.error().reason);
        return std::nullopt;
    }
    // Kept a day beyond the longest a token it signed can live, for hubs with a longer lifetime.
    storage.forgetSigningKeys(key.created - settings.lifetime - ReloadSeconds - 86'400);
    return key.id;
}

void Tokens::reload(qint64 age) const {
    if (!Keys || nowSeconds() - LoadedAt < age) return;
    LoadedAt = nowSeconds();
    if (const Stored<QList<SigningKey>> keys = Keys->signingKeys(); keys.ok() && !keys->isEmpty())
        Known = *keys;
}

const SigningKey* Tokens::key(const QString& id) const {
    // Tokens of a hub from before key names name none: the oldest key, made from that hub's
    // signing.key, checks them until they run out.
    if (id.isEmpty())
        return Known.isEmpty()
                   ? nullptr
                   : &*std::min_element(Known.begin(), Known.end(),
                                        [](const auto& a, const auto& b) { return a.created < b.created; });
    for (const SigningKey& key : Known)
        if (key.id == id) return &key;
    return nullptr;
}

QByteArray Tokens::sign(const QJsonObject& claims) const {
    reload(ReloadSeconds);
    const SigningKey& current = Known.first();
    jwt_t* raw = nullptr;
    if (jwt_new(&raw) != 0) return {};
    JwtPointer jwt(raw);
    const QByteArray json = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    if (jwt_add_grants_json(jwt.get(), json.constData()) != 0 ||
        jwt_add_header(jwt.get(), "kid", current.id.toLatin1().constData()) != 0 ||
        jwt_set_alg(jwt.get(), JWT_ALG_HS256,
                    reinterpret_cast<const unsigned char*>(current.secret.constData()),
                    static_cast<int>(current.secret.size())) != 0)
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
    if (token.isEmpty() || token.count('.') != 2) return std::nullopt;
    // A key this hub does not know yet may be one another hub has just made; reading the keys
    // again at most once a second keeps made-up key names from hammering the database.
    const QString keyId = keyIdOf(token);
    if (!key(keyId)) reload(1);
    const SigningKey* signer = key(keyId);
    if (!signer) return std::nullopt;
    jwt_t* raw = nullptr;
    // The library checks the signature only; the algorithm, the time and the claims are ours to
    // check, or a token signed with "none" or for another audience would pass.
    if (jwt_decode(&raw, token.constData(),
                   reinterpret_cast<const unsigned char*>(signer->secret.constData()),
                   static_cast<int>(signer->secret.size())) != 0)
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
