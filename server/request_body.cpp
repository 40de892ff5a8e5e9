/*
 * Turns request bodies into name-to-text fields: form bodies are split on "&" and "=", and JSON
 * bodies must parse as one object, of which only the string members are kept.
 */
#include "server/request_body.h"

#include "server/http_request.h"

#include <QJsonDocument>

namespace hub {

QHash<QString, QString> parseForm(const QByteArray& body) {
    QHash<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        // Plus becomes a space before percent decoding, so an escaped plus survives: "a+b%2B"
        // reads as "a b+".
        auto decode = [](QByteArray text) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        // A pair without "=" is stored with a null string as its value.
        if (!fields.contains(name))
            fields.insert(name, equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
    return fields;
}

std::optional<QJsonObject> parseJsonObject(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

std::optional<QHash<QString, QString>> parseFields(const HttpRequest& request) {
    // Any other Content-Type, or none, is read as a form.
    if (!request.header("content-type").toLower().startsWith("application/json"))
        return parseForm(request.body);
    const std::optional<QJsonObject> object = parseJsonObject(request.body);
    if (!object) return std::nullopt;
    QHash<QString, QString> fields;
    for (auto it = object->begin(); it != object->end(); ++it)
        if (it.value().isString()) fields.insert(it.key(), it.value().toString());
    return fields;
}

} // namespace hub
