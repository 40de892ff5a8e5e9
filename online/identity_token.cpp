/*
 * Reads the identity provider's answers as plain JSON and does not check any signature. Claims
 * splits a dotted token, turns its Base64url middle part back into standard Base64, and passes the
 * decoded bytes to Answer, which keeps only a JSON object. IsFor and Profile then work on those
 * claims.
 */
#include "online/identity_token.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

std::optional<QJsonObject> VLTIdentityToken::Claims(const QString& token) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    QByteArray middle = parts[1].toLatin1();
    // Base64url writes '-' and '_' and drops padding. Mapping those back and padding to a multiple
    // of 4 lets the strict decoder accept it: a 22-character part gains two '=' and becomes 24.
    middle.replace('-', '+').replace('_', '/');
    while (middle.size() % 4 != 0)
        middle.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(middle, QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside the alphabet aborts decoding, so the token yields no claims.
    if (!decoded) return std::nullopt;
    return Answer(*decoded);
}

bool VLTIdentityToken::IsFor(const QJsonObject& claims, const QString& issuer, const QString& clientId) {
    if (claims.value("iss") != QJsonValue(issuer)) return false;
    const QJsonValue audience = claims.value("aud");
    // An array audience matches when any member equals clientId. Otherwise the value must be that
    // exact string, so a number or a missing aud fails.
    if (audience.isArray()) return audience.toArray().contains(QJsonValue(clientId));
    return audience == QJsonValue(clientId);
}

QJsonObject VLTIdentityToken::Profile(const QJsonObject& claims) {
    QJsonObject profile;
    // Missing or non-string claims are left out rather than stored as null.
    for (const char* key : {"sub", "name", "nickname", "email", "picture"})
        if (claims.value(key).isString()) profile.insert(key, claims.value(key));
    return profile;
}

std::optional<QJsonObject> VLTIdentityToken::Answer(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

bool VLTIdentityToken::IsThreePart(const QString& token) {
    return token.split('.').size() == 3;
}
