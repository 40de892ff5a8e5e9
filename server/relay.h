// The phone relay: an application keeps one WebSocket at /relay/host?room=<64 hex digits>;
// phones that cannot reach it directly connect to /relay/phone?room=<the same> and the relay
// passes their texts both ways (see relay_message.h). Rooms live while their host is connected.
#pragma once

#include "server/http_request.h"

#include <QHash>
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

    Relay(int maxRooms, int phonesPerRoom, QObject* parent = nullptr);
    ~Relay() override;
    // Whether the request is a relay connection this relay takes (the path and room are valid).
    static bool wants(const HttpRequest& request);
    // Completes the WebSocket handshake still unread on `socket` and joins the room.
    void accept(QTcpSocket* socket);
    // Closes every connection with 1001 ("going away"), as the hub stops: the application and
    // the phones reconnect, through the proxy to another hub.
    void goAway();
    bool empty() const { return Sockets.isEmpty(); }

  private:
    struct Room {
        QWebSocket* host = nullptr;
        QMap<qint64, QWebSocket*> phones;
    };

    void joined(QWebSocket* socket);
    void hostJoined(QWebSocket* host, const QString& room);
    void phoneJoined(QWebSocket* phone, const QString& room);
    void hostSaid(QWebSocket* host, const QString& room, const QString& message);
    void hostLeft(QWebSocket* host, const QString& room);
    void phoneLeft(const QString& room, qint64 id);
    void closeRoom(Room& room);
    void forget(QWebSocket* socket);
    void keepAlive();

    QWebSocketServer Server;
    QTimer Pinger;
    QHash<QString, Room> Rooms;
    QList<QWebSocket*> Sockets;
    qint64 NextId = 1;
    const int MaxRooms;
    const int PhonesPerRoom;
};

} // namespace hub
