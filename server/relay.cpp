#include "server/relay.h"

#include "contract/relay.h"
#include "server/hub_log.h"
#include "server/relay_message.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

namespace hub {

namespace {

// Every connection is pinged this often; one that has answered nothing (no pong, no message)
// for three periods is gone without saying so and is dropped.
constexpr int PingMilliseconds = 15'000;
constexpr qint64 SilenceMilliseconds = 3 * PingMilliseconds;
// How long a peer has to answer the close as the hub stops.
constexpr int CloseMilliseconds = 2000;
// Larger messages are refused by the WebSocket layer before they are buffered whole.
constexpr qint64 MessageLimit = 16 * 1024;
const char* const SeenProperty = "relaySeen";
// When the socket's output went over its bound (absent while under it).
const char* const OverProperty = "relayOver";
// The client's address (behind a trusted proxy, the one it names).
const char* const AddressProperty = "relayAddress";

bool validRoom(const QString& room) {
    static const QRegularExpression pattern("^[0-9a-f]{64}$");
    return pattern.match(room).hasMatch();
}

QString roomOf(const QUrl& url) {
    return QUrlQuery(url).queryItemValue("room").toLower();
}

void markSeen(QWebSocket* socket) {
    socket->setProperty(SeenProperty, QDateTime::currentMSecsSinceEpoch());
}

} // namespace

Relay::Relay(RelayLimits limits, QList<QHostAddress> proxies, Storage* shared, QObject* parent)
    : QObject(parent), Limits(limits), Proxies(std::move(proxies)), Shared(shared),
      HubId(QUuid::createUuid().toString(QUuid::Id128)),
      Server("veltrano-hub", QWebSocketServer::NonSecureMode) {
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

void Relay::addRoutes(RouteTable& routes) {
    for (const char* path : {"/relay/host", "/relay/phone"})
        routes.add({"GET", path, Access::Anyone,
                    [this](const Call& call, Reply reply) { upgrade(call, std::move(reply)); }});
}

void Relay::upgrade(const Call& call, Reply reply) {
    const HttpRequest& request = call.request;
    const QString room = request.queryValue("room").toLower();
    if (!validRoom(room)) return reply(HttpResponse::notFound());
    if (request.header("upgrade").compare("websocket", Qt::CaseInsensitive) != 0 || !request.takeSocket) {
        HttpResponse response =
            HttpResponse::text(426, "text/plain; charset=utf-8", "This is a WebSocket.\n");
        response.setHeader("Upgrade", "websocket");
        return reply(std::move(response));
    }
    // The host proves the pairing key: its digest must be the room's name.
    if (request.path == "/relay/host" &&
        QCryptographicHash::hash(request.header(contract::RelayKeyHeader), QCryptographicHash::Sha256)
                .toHex() != room.toLatin1())
        return reply(HttpResponse::text(403, "text/plain; charset=utf-8", "Not this room's computer.\n"));
    QTcpSocket* socket = request.takeSocket();
    if (!socket) return;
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
    // The handshake's headers: behind a trusted proxy, the address of the client it names.
    QList<QPair<QByteArray, QByteArray>> headers;
    const QNetworkRequest handshake = socket->request();
    for (const QByteArray& name : handshake.rawHeaderList())
        headers.append({name.toLower(), handshake.rawHeader(name)});
    socket->setProperty(AddressProperty, clientAddress(socket->peerAddress(), headers, Proxies).toString());
    const QString room = roomOf(socket->requestUrl());
    if (socket->requestUrl().path() == "/relay/host")
        hostJoined(socket, room);
    else
        phoneJoined(socket, room);
}

bool Relay::admitRoom(const QString& name, const QHostAddress& address) {
    const bool known = Rooms.contains(name);
    if (!known && Rooms.size() >= Limits.maxRooms) return false;
    if (!Shared)
        return known || std::count_if(Rooms.cbegin(), Rooms.cend(), [&](const Room& room) {
                            return room.address == address;
                        }) < Limits.roomsPerAddress;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Stored<bool> claimed = Shared->claimRoom(name, address.toString(), HubId, Limits.roomsPerAddress,
                                                   now, now - SilenceMilliseconds);
    // A database that fails counts nothing: the room opens, as a full table in memory would.
    return known || !claimed.ok() || *claimed;
}

// A room that closed on this hub stops counting for its computer's address.
void Relay::dropRoom(const QString& name) {
    Rooms.remove(name);
    if (Shared) Shared->releaseRoom(name, HubId);
}

void Relay::hostJoined(QWebSocket* host, const QString& name) {
    const QHostAddress address(host->property(AddressProperty).toString());
    if (!admitRoom(name, address)) {
        writeLog({{"event", "relay_refused"}, {"peer", address.toString()}, {"reason", "rooms"}});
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
    room.address = address;
    room.used = QDateTime::currentMSecsSinceEpoch();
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
    if (room == Rooms.end() || !room->host || room->phones.size() >= Limits.phonesPerRoom) {
        // The room may be held by another hub, which the proxy sent its computer to while this
        // one was away: that hub lets it go, and the computer comes back here with its phones.
        if (Shared && room == Rooms.end()) Shared->wantRoom(name, HubId, QDateTime::currentMSecsSinceEpoch());
        phone->close(QWebSocketProtocol::CloseCode(TryAgainLater));
        return;
    }
    const qint64 id = NextId++;
    room->phones.insert(id, phone);
    room->used = QDateTime::currentMSecsSinceEpoch();
    connect(phone, &QWebSocket::textMessageReceived, this, [this, phone, name, id](const QString& text) {
        markSeen(phone);
        const auto found = Rooms.constFind(name);
        if (found != Rooms.constEnd() && found->host && text.toUtf8().size() <= RelayTextLimit)
            send(found->host, textMessage(id, text));
    });
    connect(phone, &QWebSocket::binaryMessageReceived, this, [phone] { markSeen(phone); });
    connect(phone, &QWebSocket::disconnected, this, [this, name, id] { phoneLeft(name, id); });
    send(room->host, openedMessage(id));
}

void Relay::hostSaid(QWebSocket* host, const QString& name, const QString& message) {
    auto room = Rooms.find(name);
    if (room == Rooms.end() || room->host != host) return;
    const HostMessage parsed = parseHostMessage(message);
    QWebSocket* phone = room->phones.value(parsed.id);
    if (!phone) return;
    if (parsed.kind == HostMessage::Kind::Deliver && parsed.text.toUtf8().size() <= RelayTextLimit)
        send(phone, parsed.text);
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
    dropRoom(name);
}

void Relay::phoneLeft(const QString& name, qint64 id) {
    auto room = Rooms.find(name);
    if (room == Rooms.end() || !room->phones.remove(id)) return;
    room->used = QDateTime::currentMSecsSinceEpoch();
    if (room->host) send(room->host, closedMessage(id));
}

// The room's computer is told to go away and reconnect (through the proxy, perhaps to another
// hub), its phones to come back later.
void Relay::endRoom(const QString& name) {
    const auto room = Rooms.find(name);
    if (room == Rooms.end()) return;
    if (QWebSocket* host = std::exchange(room->host, nullptr)) {
        host->disconnect(this);
        connect(host, &QWebSocket::disconnected, this, [this, host] { forget(host); });
        host->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    closeRoom(*room);
    dropRoom(name);
}

// The room's phones are told to come back later: they reconnect once a host is there again.
void Relay::closeRoom(Room& room) {
    const QMap<qint64, QWebSocket*> phones = std::exchange(room.phones, {});
    for (QWebSocket* phone : phones)
        phone->close(QWebSocketProtocol::CloseCode(TryAgainLater));
}

// A reader that does not keep up loses messages instead of growing the hub's memory; one that
// stays behind is closed (a phone or computer reconnects).
void Relay::send(QWebSocket* socket, const QString& text) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (socket->bytesToWrite() <= Limits.outputBytes) {
        socket->setProperty(OverProperty, QVariant());
        socket->sendTextMessage(text);
        return;
    }
    ++Dropped;
    const QVariant over = socket->property(OverProperty);
    if (!over.isValid())
        socket->setProperty(OverProperty, now);
    else if (now - over.toLongLong() > qint64(Limits.stuckSeconds) * 1000) {
        writeLog({{"event", "relay_closed"},
                  {"peer", socket->property(AddressProperty).toString()},
                  {"reason", "not reading"},
                  {"dropped", QString::number(Dropped)}});
        socket->abort();
    }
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
    if (Shared) Shared->releaseRooms(HubId);
    // A peer that never answers the close (gone, or not reading) does not hold the stop up.
    QTimer::singleShot(CloseMilliseconds, this, [this] {
        const QList<QWebSocket*> left = Sockets;
        for (QWebSocket* socket : left)
            socket->abort();
    });
}

void Relay::keepAlive() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Rooms that no phone has used for long are closed; their computers connect again.
    QStringList ending;
    for (auto room = Rooms.cbegin(); room != Rooms.cend(); ++room)
        if (room->phones.isEmpty() && now - room->used > qint64(Limits.roomIdleSeconds) * 1000 && room->host)
            ending.append(room.key());
    // This hub's rooms still count for their addresses; those of a hub that died stop counting.
    // Rooms whose phones looked for them on another hub go there.
    if (Shared)
        if (const Stored<QStringList> wanted = Shared->refreshRooms(HubId, now, now - SilenceMilliseconds);
            wanted.ok())
            ending += *wanted;
    for (const QString& name : ending)
        endRoom(name);
    // A copy: an aborted socket leaves the list at once.
    const QList<QWebSocket*> sockets = Sockets;
    for (QWebSocket* socket : sockets) {
        const QVariant over = socket->property(OverProperty);
        if (now - socket->property(SeenProperty).toLongLong() > SilenceMilliseconds ||
            (over.isValid() && socket->bytesToWrite() > Limits.outputBytes &&
             now - over.toLongLong() > qint64(Limits.stuckSeconds) * 1000))
            socket->abort();
        else
            socket->ping();
    }
}

} // namespace hub
