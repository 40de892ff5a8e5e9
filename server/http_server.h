// The listening socket: accepts connections itself, within a total cap (lowered to what the
// open-files limit leaves) and a cap per client address, and makes each an HttpConnection served
// by one handler. When the process runs out of descriptors it stops accepting for a moment
// instead of spinning on a listening socket that stays readable.
#pragma once

#include "server/hub_options.h"

#include <QHash>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <memory>

namespace hub {

class HttpConnection;
class RequestHandler;

class HttpServer : public QObject {
    Q_OBJECT
  public:
    // Descriptors kept free for the database, the signing key, the site's files and the outbox.
    static constexpr int ReservedDescriptors = 64;
    // How long accepting pauses when no descriptor is left.
    static constexpr int FullPauseMilliseconds = 250;

    // Connections from `proxies` are not limited per address: every client behind a proxy comes
    // from its address.
    HttpServer(ConnectionLimits limits, QList<QHostAddress> proxies, QObject* parent = nullptr);
    // Connections are accepted once a handler is set (the handler may need the bound port).
    void serve(RequestHandler& handler);
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return Listener.errorString(); }
    QHostAddress address() const { return Listener.serverAddress(); }
    quint16 port() const { return Listener.serverPort(); }
    int totalLimit() const { return Limits.total; }
    // Stops accepting and lets every connection end once its answer in progress is sent.
    void drain();
    // HTTP connections still open (not those a WebSocket upgrade took over).
    qsizetype connections() const { return Connections.size(); }

  private:
    void acceptAll();
    void opened(int descriptor, const QHostAddress& peer);

    ConnectionLimits Limits;
    QList<QHostAddress> Proxies;
    QTcpServer Listener;
    std::unique_ptr<QSocketNotifier> Incoming;
    QTimer Pause;
    RequestHandler* Handler = nullptr;
    int Open = 0;
    QHash<QHostAddress, int> PerAddress;
    QList<HttpConnection*> Connections;
};

} // namespace hub
