// The phone relay: an application keeps one WebSocket at /relay/host?room=<64 hex digits>,
// proving the pairing key (contract/relay.h); phones that cannot reach it directly connect to
// /relay/phone?room=<the same> and the relay passes their texts both ways (see relay_message.h).
// Rooms live while their host is connected, a bounded number per address, and close when no
// phone has used them for a while. Each socket's output is bounded: past the bound messages are
// dropped and counted, and a socket that stays over it is closed.
#pragma once

#include "server/hub_options.h"
#include "server/route_table.h"

#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QWebSocketServer>

class QTcpSocket;
class QWebSocket;

namespace hub {

class Relay : public QObject {
    Q_OBJECT
  public:
    // Close codes: 1013 ("try again later") for a phone whose room has no host or no room for
    // it, and for a host when the relay has no room left.
    static constexpr int TryAgainLater = 1013;

    explicit Relay(RelayLimits limits, QObject* parent = nullptr);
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
        QWebSocket* host = nullptr;
        QHostAddress address; // the host's
        QMap<qint64, QWebSocket*> phones;
        qint64 used = 0; // when a phone last joined or left (ms)
    };

    void upgrade(const Call& call, Reply reply);
    void joined(QWebSocket* socket);
    void hostJoined(QWebSocket* host, const QString& room);
    void phoneJoined(QWebSocket* phone, const QString& room);
    void hostSaid(QWebSocket* host, const QString& room, const QString& message);
    void hostLeft(QWebSocket* host, const QString& room);
    void phoneLeft(const QString& room, qint64 id);
    void closeRoom(Room& room);
    void forget(QWebSocket* socket);
    void send(QWebSocket* socket, const QString& text);
    void keepAlive();

    const RelayLimits Limits;
    QWebSocketServer Server;
    QTimer Pinger;
    QHash<QString, Room> Rooms;
    QList<QWebSocket*> Sockets;
    qint64 NextId = 1;
    qint64 Dropped = 0;
};

} // namespace hub
