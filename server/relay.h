// The phone relay: an application keeps one WebSocket at /relay/host?room=<64 hex digits>,
// proving the pairing key (contract/relay.h); phones that cannot reach it directly connect to
// /relay/phone?room=<the same> and the relay passes their texts both ways (see relay_message.h).
// Rooms live while their host is connected, a bounded number per address, and close when no
// phone has used them for a while. Behind a trusted proxy the address is the client the proxy
// names; with shared storage the rooms per address count across every hub of the database. Each socket's
// output is bounded: past the bound messages are dropped and counted, and a socket that stays over it is
// closed. The WebSockets are the hub's own (websocket_connection.h), so a client's frame that is
// not masked ends its connection before anything of it reaches the room.
#pragma once

#include "server/hub_options.h"
#include "server/route_table.h"
#include "server/storage.h"
#include "server/websocket_connection.h"

#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QTimer>

namespace hub {

class Relay : public QObject {
    Q_OBJECT
  public:
    // A phone whose room has no host or no room for it, and a host when the relay has no room
    // left, are closed with 1013 ("try again later").
    // Messages larger than this (in UTF-8, whole) end their connection (1009).
    static constexpr size_t MessageLimit = 16 * 1024;

    // `shared` (none: count in memory) holds the rooms of every hub for the limit per address.
    Relay(RelayLimits limits, Storage* shared, QObject* parent = nullptr);
    ~Relay() override;
    void addRoutes(RouteTable& routes);

    // Messages dropped so far because a socket's output was over its bound.
    qint64 dropped() const { return Dropped; }
    // Closes every connection with 1001 ("going away"), as the hub stops: the application and
    // the phones reconnect, through the proxy to another hub.
    void goAway();
    bool empty() const { return Sockets.isEmpty(); }

  private:
    struct Room {
        WebSocketConnection* host = nullptr;
        QHostAddress address; // the host's
        QMap<qint64, WebSocketConnection*> phones;
        qint64 used = 0; // when a phone last joined or left (ms)
    };

    void upgrade(const Call& call, Reply reply);
    void hostJoined(WebSocketConnection* host, const QString& room);
    // Whether a host at `address` may open (or come back to) the room `name`.
    bool admitRoom(const QString& name, const QHostAddress& address);
    void dropRoom(const QString& name);
    void phoneJoined(WebSocketConnection* phone, const QString& room);
    void hostSaid(WebSocketConnection* host, const QString& room, const QString& message);
    void hostLeft(WebSocketConnection* host, const QString& room);
    void phoneLeft(const QString& room, qint64 id);
    void closeRoom(Room& room);
    void endRoom(const QString& name);
    void forget(WebSocketConnection* socket);
    void send(WebSocketConnection* socket, const QString& text);
    void keepAlive();

    const RelayLimits Limits;
    Storage* const Shared;
    const QString HubId; // names this hub's rooms in the shared storage
    QTimer Pinger;
    QHash<QString, Room> Rooms;
    QList<WebSocketConnection*> Sockets;
    qint64 NextId = 1;
    qint64 Dropped = 0;
};

} // namespace hub
