// The listening socket: every accepted connection becomes an HttpConnection served by one handler.
#pragma once

#include <QTcpServer>

namespace hub {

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

  private:
    QTcpServer Listener;
    RequestHandler* Handler = nullptr;
};

} // namespace hub
