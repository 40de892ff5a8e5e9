// Readers of the request bodies the hub accepts: HTML form fields and JSON objects.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace hub {

struct HttpRequest;

// "a=1&b=2" fields, "+" read as a space and percent escapes decoded (as UTF-8); for a repeated
// name the first value counts.
QHash<QString, QString> parseForm(const QByteArray& body);
// The body as a JSON object, or nothing when it is not one.
std::optional<QJsonObject> parseJsonObject(const QByteArray& body);
// The fields of a form or JSON body, by its Content-Type: JSON members that are strings give
// their text, other members are left out. Nothing for a JSON body that is not an object.
std::optional<QHash<QString, QString>> parseFields(const HttpRequest& request);

} // namespace hub
