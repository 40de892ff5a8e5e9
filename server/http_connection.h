// One client connection: reads requests within fixed limits, asks the request handler to admit
// each from its head (before any body is read), hands it over, writes its answer (files straight
// from the page cache, see file_streamer.h) and keeps the connection for the next request. A
// WebSocket upgrade can take the socket, its head read and what follows it not, and answer itself.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class QTcpSocket;

namespace hub {

// What the handler decides from a request's head.
struct Admission {
    // The largest body accepted for this request.
    qint64 bodyLimit = 0;
    // An answer given without the body (which is read and thrown away first, so it arrives).
    std::optional<HttpResponse> refusal;
};

class RequestHandler {
  public:
    virtual ~RequestHandler() = default;
    // Called with the head only. It may fill the request's routing fields for handle().
    virtual Admission admit(HttpRequest& request) = 0;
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
    // A head must be complete this long after its first byte: a client dripping a byte at a time
    // would otherwise hold the connection for ever.
    static constexpr int HeadMilliseconds = 10'000;
    // While more than this waits to be sent, the next request is not read: a client that sends
    // requests and never reads the answers is held back by TCP instead of growing our memory.
    static constexpr qint64 OutputLimit = 256 * 1024;

    HttpConnection(QTcpSocket* socket, RequestHandler& handler, QObject* parent);
    // Ends the connection at its next boundary: at once when it waits for a request, otherwise
    // once the answer in progress is sent (with "Connection: close").
    void drain();

  private:
    enum class State { Head, Body, Discard, Handling, Writing, Draining, Closing };

    void readAvailable();
    bool readHead();
    void readBody();
    void dispatch();
    void respond(HttpResponse response);
    void streamFile();
    void finishResponse();
    void refuse(int status);
    void closeSoon();
    QTcpSocket* releaseSocket();

    QTcpSocket* Socket;
    RequestHandler& Handler;
    QTimer Idle;
    QTimer HeadDeadline;
    State Phase = State::Head;
    HttpRequest Request;
    // The request's client, method and path for the log, kept once the request is handed over.
    QHostAddress LogPeer;
    QByteArray LogMethod;
    QByteArray LogPath;
    qint64 BodyRemaining = 0;
    // A refusal decided from the head, sent once the body is thrown away.
    std::optional<HttpResponse> Refusal;
    // The request is an upgrade whose handler may still take the socket (until it answers).
    bool Upgradable = false;
    HttpResponse Pending; // the answer whose file is being sent
    class FileStreamer* Streamer = nullptr;
    bool KeepAlive = true;
    bool Stopping = false; // the hub is stopping: this answer is the last
};

} // namespace hub
