// The relay's messages between an application (the host of a room) and its phones. Phones send
// plain text; the host speaks JSON objects with one-letter keys: {"m": id, "d": text} to deliver
// a text to one phone, {"c": id} to disconnect it. The relay tells the host {"o": id} when a
// phone joins, {"m": id, "d": text} for each of its texts and {"c": id} when it leaves.
#pragma once

#include <QByteArray>
#include <QString>

namespace hub {

// Texts longer than this in UTF-8 are dropped in either direction (the pad server would refuse
// them anyway); the connection stays.
constexpr qsizetype RelayTextLimit = 1024;

struct HostMessage {
    enum class Kind { Ignore, Deliver, Close };
    Kind kind = Kind::Ignore;
    qint64 id = 0;
    QString text;
};

// What a host's text message asks; anything that is not one of the two forms is ignored.
HostMessage parseHostMessage(const QString& message);

QString openedMessage(qint64 id);
QString textMessage(qint64 id, const QString& text);
QString closedMessage(qint64 id);

} // namespace hub
