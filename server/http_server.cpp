#include "server/http_server.h"

#include "server/http_connection.h"

#include <QTcpSocket>

namespace hub {

HttpServer::HttpServer(QObject* parent) : QObject(parent) {}

void HttpServer::serve(RequestHandler& handler) {
    Handler = &handler;
    connect(&Listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = Listener.nextPendingConnection()) {
            auto* connection = new HttpConnection(socket, *Handler, this);
            Connections.append(connection);
            connect(connection, &QObject::destroyed, this,
                    [this, connection] { Connections.removeOne(connection); });
        }
    });
}

void HttpServer::drain() {
    Listener.close();
    for (HttpConnection* connection : std::as_const(Connections))
        connection->drain();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    // Connections beyond the backlog wait in the kernel, not in our memory.
    Listener.setMaxPendingConnections(128);
    return Listener.listen(address, port);
}

} // namespace hub
