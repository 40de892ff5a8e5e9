// Shared by the hub's tests: a hub on the demo site and the small steps most tests take.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "tests/support/hub_server.h"

namespace hub_test {

using testing_support::HubServer;
using Headers = QList<QPair<QByteArray, QByteArray>>;

inline QJsonObject json(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}
inline QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
inline Headers bearer(const QString& token) {
    return {{"Authorization", "Bearer " + token.toLatin1()}};
}
inline Headers jsonBody() {
    return {{"Content-Type", "application/json"}};
}

// A header's value in an answer's head, or an empty array.
QByteArray headerOf(const HubServer::Answer& answer, const QByteArray& name);

// Signs up `email` and returns the access token of its sign-in.
QString accountToken(HubServer& hub, const QString& email, const QString& password = "correct horse");

} // namespace hub_test
