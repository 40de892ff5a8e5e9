// One WebSocket the hub serves itself, on the socket its HTTP layer hands over after the upgrade
// request's head: the handshake's answer, then frames read and written with the project's own
// codec (websocket/). Every rule a client can break ends the connection with the status code RFC
// 6455 gives: 1002 for an unmasked frame or another breach of the protocol, 1009 for a message
// above the limit, 1007 for text that is not UTF-8. Messages may come in fragments; pings are
// answered; a close is answered with the peer's code, and one of ours that the peer does not
// answer in time cuts the connection. The hub serves WebSockets for its relay only, whose log
// names the connections it ends this way.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "websocket/frames.h"
#include "websocket/messages.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <optional>
#include <string>

class QTcpSocket;

namespace hub {

class WebSocketConnection : public QObject {
    Q_OBJECT
  public:
    // How long a peer has to answer our close before the connection is cut.
    static constexpr int CloseMilliseconds = 2000;

    // Why an upgrade request is not a WebSocket handshake this server takes (none when it is).
    static std::optional<HttpResponse> refusal(const HttpRequest& request);

    // Answers the handshake of `request` on `socket` (taken from the HTTP layer, its head read)
    // and reads what follows. `address` is the client's (behind a trusted proxy, the one it
    // names); messages whole are at most `messageLimit` bytes.
    WebSocketConnection(QTcpSocket* socket, const HttpRequest& request, size_t messageLimit, QObject* parent);

    QHostAddress address() const { return Address; }
    // When the peer last showed it is there (a message, a ping, a pong or its close), in
    // milliseconds since the epoch.
    qint64 seen() const { return Seen; }
    qint64 bytesToWrite() const;

    // Nothing is sent once the connection is closing.
    void sendText(const QString& text);
    void ping();
    // Starts the close handshake; the peer has CloseMilliseconds to answer.
    void close(websocket::CloseCode code = websocket::NormalClosure);
    void abort();

  signals:
    void textReceived(const QString& text);
    // Once, when the connection has ended, however it ended.
    void disconnected();

  private:
    void readAvailable();
    // Handles one event; false when nothing more is to be read.
    bool handle(const websocket::MessageReader::Event& event);
    void fail(websocket::CloseCode code, const char* reason);
    void end();
    void write(const std::string& frame);

    QTcpSocket* Socket;
    const QHostAddress Address;
    websocket::MessageReader Reader;
    std::string Inbox;
    QTimer CloseTimer;
    qint64 Seen = 0;
    bool Closing = false; // our close frame is sent: no more frames out, none handled in
    bool Ended = false;
};

} // namespace hub
