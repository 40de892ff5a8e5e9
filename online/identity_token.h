// The identity provider's answers, read without trusting them: the token answer of a sign-in or
// renewal, and the claims inside an identity token.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace VLTIdentityToken {

// The claims (the middle part) of a dotted three-part token, or nothing when the text is not
// three parts or the middle part is not Base64url-encoded JSON holding an object. The signature
// is not examined: the token came straight from the provider over its own connection.
std::optional<QJsonObject> Claims(const QString& token);

// True when the claims name `issuer` as `iss` and `clientId` as `aud` (the text itself, or one
// member of an array).
bool IsFor(const QJsonObject& claims, const QString& issuer, const QString& clientId);

// The profile kept from the claims: the string members among sub, name, nickname, email, picture.
QJsonObject Profile(const QJsonObject& claims);

// A token answer's body as an object, or nothing when it is not a JSON object.
std::optional<QJsonObject> Answer(const QByteArray& body);

// True when `token` splits at "." into exactly three parts.
bool IsThreePart(const QString& token);

} // namespace VLTIdentityToken
