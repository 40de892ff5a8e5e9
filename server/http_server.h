// The listening socket: every accepted connection becomes an HttpConnection served by one handler.
#pragma once

#include <QTcpServer>

namespace hub {

class HttpConnection;
class RequestHandler;

class HttpServer : public QObject {
    Q_OBJECT
  public:
    explicit HttpServer(QObject* parent = nullptr);
    // Connections are accepted once a handler is set (the handler may need the bound port).
    void serve(RequestHandler& handler);
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return Listener.errorString(); }
    QHostAddress address() const { return Listener.serverAddress(); }
    quint16 port() const { return Listener.serverPort(); }
    // Stops accepting and lets every connection end once its answer in progress is sent.
    void drain();
    qsizetype connections() const { return Connections.size(); }

  private:
    QTcpServer Listener;
    RequestHandler* Handler = nullptr;
    QList<HttpConnection*> Connections;
};

} // namespace hub
