#include "server/relay.h"

#include "contract/relay.h"
#include "server/hub_log.h"
#include "server/relay_message.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUuid>

namespace hub {

namespace {

// Every connection is pinged this often; one that has answered nothing (no pong, no message)
// for three periods is gone without saying so and is dropped.
constexpr int PingMilliseconds = 15'000;
constexpr qint64 SilenceMilliseconds = 3 * PingMilliseconds;
// When the socket's output went over its bound (absent while under it).
const char* const OverProperty = "relayOver";

bool validRoom(const QString& room) {
    static const QRegularExpression pattern("^[0-9a-f]{64}$");
    return pattern.match(room).hasMatch();
}

} // namespace

Relay::Relay(RelayLimits limits, Storage* shared, QObject* parent)
    : QObject(parent), Limits(limits), Shared(shared), HubId(QUuid::createUuid().toString(QUuid::Id128)) {
    connect(&Pinger, &QTimer::timeout, this, &Relay::keepAlive);
    Pinger.start(PingMilliseconds);
}

Relay::~Relay() {
    for (WebSocketConnection* socket : std::as_const(Sockets)) {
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
    if (std::optional<HttpResponse> refused = WebSocketConnection::refusal(request))
        return reply(std::move(*refused));
    QTcpSocket* socket = request.takeSocket();
    if (!socket) return;
    // Relay messages are small and a phone waits for each answer: no Nagle delay.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The request's peer is the client (behind a trusted proxy, the one it names).
    auto* connection = new WebSocketConnection(socket, request, MessageLimit, this);
    Sockets.append(connection);
    if (request.path == "/relay/host")
        hostJoined(connection, room);
    else
        phoneJoined(connection, room);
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

void Relay::hostJoined(WebSocketConnection* host, const QString& name) {
    const QHostAddress address = host->address();
    if (!admitRoom(name, address)) {
        writeLog({{"event", "relay_refused"}, {"peer", address.toString()}, {"reason", "rooms"}});
        host->close(websocket::TryAgainLater);
        connect(host, &WebSocketConnection::disconnected, this, [this, host] { forget(host); });
        return;
    }
    Room& room = Rooms[name];
    if (room.host) {
        // A host that reconnects replaces its old connection; its phones start over with it.
        WebSocketConnection* old = room.host;
        old->disconnect(this);
        connect(old, &WebSocketConnection::disconnected, this, [this, old] { forget(old); });
        old->close(websocket::GoingAway);
        closeRoom(room);
    }
    room.host = host;
    room.address = address;
    room.used = QDateTime::currentMSecsSinceEpoch();
    connect(host, &WebSocketConnection::textReceived, this,
            [this, host, name](const QString& message) { hostSaid(host, name, message); });
    connect(host, &WebSocketConnection::disconnected, this, [this, host, name] { hostLeft(host, name); });
}

void Relay::phoneJoined(WebSocketConnection* phone, const QString& name) {
    connect(phone, &WebSocketConnection::disconnected, this, [this, phone] { forget(phone); });
    auto room = Rooms.find(name);
    if (room == Rooms.end() || !room->host || room->phones.size() >= Limits.phonesPerRoom) {
        // The room may be held by another hub, which the proxy sent its computer to while this
        // one was away: that hub lets it go, and the computer comes back here with its phones.
        if (Shared && room == Rooms.end()) Shared->wantRoom(name, HubId, QDateTime::currentMSecsSinceEpoch());
        phone->close(websocket::TryAgainLater);
        return;
    }
    const qint64 id = NextId++;
    room->phones.insert(id, phone);
    room->used = QDateTime::currentMSecsSinceEpoch();
    connect(phone, &WebSocketConnection::textReceived, this, [this, name, id](const QString& text) {
        const auto found = Rooms.constFind(name);
        if (found != Rooms.constEnd() && found->host && text.toUtf8().size() <= RelayTextLimit)
            send(found->host, textMessage(id, text));
    });
    connect(phone, &WebSocketConnection::disconnected, this, [this, name, id] { phoneLeft(name, id); });
    send(room->host, openedMessage(id));
}

void Relay::hostSaid(WebSocketConnection* host, const QString& name, const QString& message) {
    auto room = Rooms.find(name);
    if (room == Rooms.end() || room->host != host) return;
    const HostMessage parsed = parseHostMessage(message);
    WebSocketConnection* phone = room->phones.value(parsed.id);
    if (!phone) return;
    if (parsed.kind == HostMessage::Kind::Deliver && parsed.text.toUtf8().size() <= RelayTextLimit)
        send(phone, parsed.text);
    else if (parsed.kind == HostMessage::Kind::Close) {
        // The host asked for it: it needs no {"c": id} back.
        room->phones.remove(parsed.id);
        phone->close();
    }
}

void Relay::forget(WebSocketConnection* socket) {
    Sockets.removeOne(socket);
    socket->deleteLater();
}

void Relay::hostLeft(WebSocketConnection* host, const QString& name) {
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
    if (WebSocketConnection* host = std::exchange(room->host, nullptr)) {
        host->disconnect(this);
        connect(host, &WebSocketConnection::disconnected, this, [this, host] { forget(host); });
        host->close(websocket::GoingAway);
    }
    closeRoom(*room);
    dropRoom(name);
}

// The room's phones are told to come back later: they reconnect once a host is there again.
void Relay::closeRoom(Room& room) {
    const QMap<qint64, WebSocketConnection*> phones = std::exchange(room.phones, {});
    for (WebSocketConnection* phone : phones)
        phone->close(websocket::TryAgainLater);
}

// A reader that does not keep up loses messages instead of growing the hub's memory; one that
// stays behind is closed (a phone or computer reconnects).
void Relay::send(WebSocketConnection* socket, const QString& text) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (socket->bytesToWrite() <= Limits.outputBytes) {
        socket->setProperty(OverProperty, QVariant());
        socket->sendText(text);
        return;
    }
    ++Dropped;
    const QVariant over = socket->property(OverProperty);
    if (!over.isValid())
        socket->setProperty(OverProperty, now);
    else if (now - over.toLongLong() > qint64(Limits.stuckSeconds) * 1000) {
        writeLog({{"event", "relay_closed"},
                  {"peer", socket->address().toString()},
                  {"reason", "not reading"},
                  {"dropped", QString::number(Dropped)}});
        socket->abort();
    }
}

void Relay::goAway() {
    const QList<WebSocketConnection*> sockets = Sockets;
    for (WebSocketConnection* socket : sockets) {
        // Leaving rooms would tell hosts about phones that are going anyway: just close. A peer
        // that never answers the close (gone, or not reading) is cut off by its connection.
        socket->disconnect(this);
        connect(socket, &WebSocketConnection::disconnected, this, [this, socket] { forget(socket); });
        socket->close(websocket::GoingAway);
    }
    Rooms.clear();
    if (Shared) Shared->releaseRooms(HubId);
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
    const QList<WebSocketConnection*> sockets = Sockets;
    for (WebSocketConnection* socket : sockets) {
        const QVariant over = socket->property(OverProperty);
        if (now - socket->seen() > SilenceMilliseconds ||
            (over.isValid() && socket->bytesToWrite() > Limits.outputBytes &&
             now - over.toLongLong() > qint64(Limits.stuckSeconds) * 1000))
            socket->abort();
        else
            socket->ping();
    }
}

} // namespace hub
