// One client connection: reads requests within fixed limits, hands each to the request handler,
// writes its answer (files straight from the page cache, see file_streamer.h) and keeps the
// connection for the next request. WebSocket upgrades leave with their handshake still unread, for
// QWebSocketServer.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace hub {

class RequestHandler {
  public:
    virtual ~RequestHandler() = default;
    // The largest body accepted for this request (its head is known).
    virtual qint64 bodyLimit(const HttpRequest& request) const = 0;
    // Asked of every request that wants a WebSocket upgrade, before its head is consumed; when
    // true, the connection lets go of the socket and hands it to takeWebSocket().
    virtual bool wantsWebSocket(const HttpRequest& request) = 0;
    virtual void takeWebSocket(const HttpRequest& request, QTcpSocket* socket) = 0;
    virtual void handle(HttpRequest request, Reply reply) = 0;
};

class HttpConnection : public QObject {
    Q_OBJECT
  public:
    // A head this long without its end is refused: no header needs more.
    static constexpr qsizetype HeadLimit = 16 * 1024;
    // A client that sends nothing for this long while a request is incomplete, or between
    // requests, is dropped.
    static constexpr int IdleMilliseconds = 30'000;

    HttpConnection(QTcpSocket* socket, RequestHandler& handler, QObject* parent);
    // Ends the connection at its next boundary: at once when it waits for a request, otherwise
    // once the answer in progress is sent (with "Connection: close").
    void drain();

  private:
    enum class State { Head, Body, Discard, Handling, Writing, Closing };

    void readAvailable();
    bool readHead();
    void readBody();
    void dispatch();
    void respond(HttpResponse response);
    void streamFile();
    void finishResponse();
    void refuse(int status);
    void closeSoon();

    QTcpSocket* Socket;
    RequestHandler& Handler;
    QTimer Idle;
    State Phase = State::Head;
    HttpRequest Request;
    qint64 BodyRemaining = 0;
    HttpResponse Pending; // the answer whose file is being sent
    class FileStreamer* Streamer = nullptr;
    bool KeepAlive = true;
    bool Draining = false;
};

} // namespace hub
