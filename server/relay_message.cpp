/*
 * Reads a host's JSON text into a HostMessage and writes the relay's own notices to the host as
 * compact JSON objects with one-letter keys.
 */
#include "server/relay_message.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace hub {

namespace {

// A phone id: a JSON number that is a whole, positive number (ids are never larger than 2^53).
bool readId(const QJsonValue& value, qint64& id) {
    // Only JSON numbers count, so a numeric string such as "5" is not an id.
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    // The round trip through qint64 rejects fractions: 2.5 becomes 2, which no longer equals 2.5.
    if (number < 1 || number > 9007199254740992.0 ||
        number != static_cast<double>(static_cast<qint64>(number)))
        return false;
    id = static_cast<qint64>(number);
    return true;
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

HostMessage parseHostMessage(const QString& message) {
    // Text that is not a JSON object gives an empty object, so both lookups miss and the kind
    // stays Ignore.
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    HostMessage parsed;
    if (readId(object.value("m"), parsed.id) && object.value("d").isString()) {
        parsed.kind = HostMessage::Kind::Deliver;
        parsed.text = object.value("d").toString();
    } else if (readId(object.value("c"), parsed.id)) {
        parsed.kind = HostMessage::Kind::Close;
    }
    return parsed;
}

QString openedMessage(qint64 id) {
    return compact({{"o", id}});
}
QString textMessage(qint64 id, const QString& text) {
    return compact({{"m", id}, {"d", text}});
}
QString closedMessage(qint64 id) {
    return compact({{"c", id}});
}

} // namespace hub
