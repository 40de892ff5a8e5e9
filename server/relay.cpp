#include "server/relay.h"

#include "server/relay_message.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

namespace hub {

namespace {

// Every connection is pinged this often; one that has answered nothing (no pong, no message)
// for three periods is gone without saying so and is dropped.
constexpr int PingMilliseconds = 15'000;
constexpr qint64 SilenceMilliseconds = 3 * PingMilliseconds;
// Larger messages are refused by the WebSocket layer before they are buffered whole.
constexpr qint64 MessageLimit = 16 * 1024;
const char* const SeenProperty = "relaySeen";

QString roomOf(const QUrl& url) {
    return QUrlQuery(url).queryItemValue("room").toLower();
}

void markSeen(QWebSocket* socket) {
    socket->setProperty(SeenProperty, QDateTime::currentMSecsSinceEpoch());
}

} // namespace

Relay::Relay(int maxRooms, int phonesPerRoom, QObject* parent)
    : QObject(parent), Server("veltrano-hub", QWebSocketServer::NonSecureMode), MaxRooms(maxRooms),
      PhonesPerRoom(phonesPerRoom) {
    connect(&Server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = Server.nextPendingConnection())
            joined(socket);
    });
    connect(&Pinger, &QTimer::timeout, this, &Relay::keepAlive);
    Pinger.start(PingMilliseconds);
}

Relay::~Relay() {
    for (QWebSocket* socket : std::as_const(Sockets)) {
        socket->disconnect(this);
        delete socket;
    }
}

bool Relay::wants(const HttpRequest& request) {
    static const QRegularExpression room("^[0-9a-fA-F]{64}$");
    return (request.path == "/relay/host" || request.path == "/relay/phone") &&
           room.match(request.queryValue("room")).hasMatch();
}

void Relay::accept(QTcpSocket* socket) {
    socket->setParent(this); // away from the HTTP connection, which ends here
    // Relay messages are small and a phone waits for each answer: no Nagle delay.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Server.handleConnection(socket);
    // The handshake is already waiting in the socket: no new data will announce it.
    QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
}

void Relay::joined(QWebSocket* socket) {
    Sockets.append(socket);
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(MessageLimit);
    socket->setMaxAllowedIncomingFrameSize(MessageLimit);
    markSeen(socket);
    connect(socket, &QWebSocket::pong, this, [socket] { markSeen(socket); });
    const QString room = roomOf(socket->requestUrl());
    if (socket->requestUrl().path() == "/relay/host")
        hostJoined(socket, room);
    else
        phoneJoined(socket, room);
}

void Relay::hostJoined(QWebSocket* host, const QString& name) {
    if (!Rooms.contains(name) && Rooms.size() >= MaxRooms) {
        host->close(QWebSocketProtocol::CloseCode(TryAgainLater));
        connect(host, &QWebSocket::disconnected, this, [this, host] { forget(host); });
        return;
    }
    Room& room = Rooms[name];
    if (room.host) {
        // A host that reconnects replaces its old connection; its phones start over with it.
        QWebSocket* old = room.host;
        old->disconnect(this);
        connect(old, &QWebSocket::disconnected, this, [this, old] { forget(old); });
        old->close(QWebSocketProtocol::CloseCodeGoingAway);
        closeRoom(room);
    }
    room.host = host;
    connect(host, &QWebSocket::textMessageReceived, this, [this, host, name](const QString& message) {
        markSeen(host);
        hostSaid(host, name, message);
    });
    connect(host, &QWebSocket::binaryMessageReceived, this, [host] { markSeen(host); });
    connect(host, &QWebSocket::disconnected, this, [this, host, name] { hostLeft(host, name); });
}

void Relay::phoneJoined(QWebSocket* phone, const QString& name) {
    connect(phone, &QWebSocket::disconnected, this, [this, phone] { forget(phone); });
    auto room = Rooms.find(name);
    if (room == Rooms.end() || !room->host || room->phones.size() >= PhonesPerRoom) {
        phone->close(QWebSocketProtocol::CloseCode(TryAgainLater));
        return;
    }
    const qint64 id = NextId++;
    room->phones.insert(id, phone);
    connect(phone, &QWebSocket::textMessageReceived, this, [this, phone, name, id](const QString& text) {
        markSeen(phone);
        const auto found = Rooms.constFind(name);
        if (found != Rooms.constEnd() && found->host && text.toUtf8().size() <= RelayTextLimit)
            found->host->sendTextMessage(textMessage(id, text));
    });
    connect(phone, &QWebSocket::binaryMessageReceived, this, [phone] { markSeen(phone); });
    connect(phone, &QWebSocket::disconnected, this, [this, name, id] { phoneLeft(name, id); });
    room->host->sendTextMessage(openedMessage(id));
}

void Relay::hostSaid(QWebSocket* host, const QString& name, const QString& message) {
    auto room = Rooms.find(name);
    if (room == Rooms.end() || room->host != host) return;
    const HostMessage parsed = parseHostMessage(message);
    QWebSocket* phone = room->phones.value(parsed.id);
    if (!phone) return;
    if (parsed.kind == HostMessage::Kind::Deliver && parsed.text.toUtf8().size() <= RelayTextLimit)
        phone->sendTextMessage(parsed.text);
    else if (parsed.kind == HostMessage::Kind::Close) {
        // The host asked for it: it needs no {"c": id} back.
        room->phones.remove(parsed.id);
        phone->close();
    }
}

void Relay::forget(QWebSocket* socket) {
    Sockets.removeOne(socket);
    socket->deleteLater();
}

void Relay::hostLeft(QWebSocket* host, const QString& name) {
    forget(host);
    auto room = Rooms.find(name);
    if (room == Rooms.end() || room->host != host) return;
    closeRoom(*room);
    Rooms.erase(room);
}

void Relay::phoneLeft(const QString& name, qint64 id) {
    auto room = Rooms.find(name);
    if (room == Rooms.end() || !room->phones.remove(id)) return;
    if (room->host) room->host->sendTextMessage(closedMessage(id));
}

// The room's phones are told to come back later: they reconnect once a host is there again.
void Relay::closeRoom(Room& room) {
    const QMap<qint64, QWebSocket*> phones = std::exchange(room.phones, {});
    for (QWebSocket* phone : phones)
        phone->close(QWebSocketProtocol::CloseCode(TryAgainLater));
}

void Relay::goAway() {
    const QList<QWebSocket*> sockets = Sockets;
    for (QWebSocket* socket : sockets) {
        // Leaving rooms would tell hosts about phones that are going anyway: just close.
        socket->disconnect(this);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); });
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    Rooms.clear();
}

void Relay::keepAlive() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A copy: an aborted socket leaves the list at once.
    const QList<QWebSocket*> sockets = Sockets;
    for (QWebSocket* socket : sockets) {
        if (now - socket->property(SeenProperty).toLongLong() > SilenceMilliseconds)
            socket->abort();
        else
            socket->ping();
    }
}

} // namespace hub
