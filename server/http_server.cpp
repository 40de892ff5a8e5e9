/*
 * Takes connections itself with accept4 whenever a socket notifier sees the listening socket
 * readable, while QTcpServer only binds and listens. Each accepted descriptor is checked against
 * the total cap and the per-address cap, then wrapped in a QTcpSocket and an HttpConnection; the
 * counts fall again when that socket is destroyed. serve reads the listening descriptor, so it has
 * to come after a successful listen. drain stops accepting before it asks each connection to end.
 */
#include "server/http_server.h"

#include "server/http_connection.h"
#include "server/hub_log.h"

#include <QTcpSocket>
#include <cerrno>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hub {

namespace {

// The soft open-files limit, or INT_MAX when it cannot be read or is unlimited; the min keeps the
// cast to int from overflowing.
int descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return INT_MAX;
    return int(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

} // namespace

HttpServer::HttpServer(ConnectionLimits limits, QList<QHostAddress> proxies, QObject* parent)
    : QObject(parent), Limits(limits), Proxies(std::move(proxies)) {
    // Example: an open-files limit of 1024 leaves 1024 - 64 = 960, so the default 4096 becomes
    // 960; a limit of 64 or less still allows 1 connection.
    Limits.total = std::max(1, std::min(Limits.total, descriptorLimit() - ReservedDescriptors));
    Pause.setSingleShot(true);
    Pause.setInterval(FullPauseMilliseconds);
    // Re-arms the notifier that acceptAll disabled when descriptors ran out.
    connect(&Pause, &QTimer::timeout, this, [this] {
        if (Incoming) Incoming->setEnabled(true);
    });
}

void HttpServer::serve(RequestHandler& handler) {
    Handler = &handler;
    // Qt's own accepting stays paused: ours counts, caps and backs off.
    Listener.pauseAccepting();
    Incoming = std::make_unique<QSocketNotifier>(Listener.socketDescriptor(), QSocketNotifier::Read);
    connect(Incoming.get(), &QSocketNotifier::activated, this, &HttpServer::acceptAll);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    // Connections beyond the backlog wait in the kernel, not in our memory.
    Listener.setMaxPendingConnections(128);
    return Listener.listen(address, port);
}

void HttpServer::acceptAll() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // Takes every waiting connection in one activation; any failure ends the loop.
        const int descriptor = ::accept4(int(Listener.socketDescriptor()), reinterpret_cast<sockaddr*>(&peer),
                                         &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The listening socket stays readable: wait instead of trying again at once.
                Incoming->setEnabled(false);
                Pause.start();
            }
            return;
        }
        // A dual-stack listener reports IPv4 clients as IPv4-mapped IPv6 addresses; turning them
        // back into IPv4 lets the per-address counts and the proxy list match the plain form.
        QHostAddress address(reinterpret_cast<sockaddr*>(&peer));
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            bool mapped = false;
            const quint32 v4 = address.toIPv4Address(&mapped);
            if (mapped) address = QHostAddress(v4);
        }
        // PerAddress.value gives 0 for an address with nothing open; a proxy escapes only the
        // per-address cap, never the total.
        if (Open >= Limits.total || (Limits.perAddress > 0 && !Proxies.contains(address) &&
                                     PerAddress.value(address) >= Limits.perAddress)) {
            // Closed at once, without reading: the client sees the connection end.
            ::close(descriptor);
            writeLog({{"event", "refused"},
                      {"peer", address.toString()},
                      {"reason", Open >= Limits.total ? "connections" : "connections from this address"}});
            continue;
        }
        opened(descriptor, address);
    }
}

void HttpServer::opened(int descriptor, const QHostAddress& peer) {
    auto* socket = new QTcpSocket;
    // Nothing is counted yet, so a failure only has to close the descriptor.
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++Open;
    ++PerAddress[peer];
    // Counted until the socket goes, also after a WebSocket upgrade took it over.
    connect(socket, &QObject::destroyed, this, [this, peer] {
        --Open;
        if (--PerAddress[peer] <= 0) PerAddress.remove(peer);
    });
    auto* connection = new HttpConnection(socket, *Handler, this);
    Connections.append(connection);
    connect(connection, &QObject::destroyed, this, [this, connection] { Connections.removeOne(connection); });
}

void HttpServer::drain() {
    // The notifier is destroyed before the listener closes the descriptor it watches.
    Pause.stop();
    Incoming.reset();
    Listener.close();
    for (HttpConnection* connection : std::as_const(Connections))
        connection->drain();
}

} // namespace hub
