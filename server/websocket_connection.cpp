/*
 * Serves one WebSocket after the HTTP upgrade. refusal screens the request head, the constructor
 * takes over the socket and sends the 101 answer, and readAvailable feeds buffered bytes to the
 * message reader, passing each event to handle. A failure or the peer's close goes through end,
 * which stops reading and disconnects once writes drain, with CloseTimer aborting if that stalls;
 * close instead sends our close frame and waits for the peer's. Once Closing is set, no frame is
 * sent in answer to what arrives, and Ended lets disconnected fire only once.
 */
#include "server/websocket_connection.h"

#include "server/hub_log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace hub {

namespace {

using Event = websocket::MessageReader::Event;

// Whether a comma-separated header value holds the token (in any letter case).
bool hasToken(const QByteArray& value, const QByteArray& token) {
    // Each comma-separated part is trimmed, so "keep-alive, Upgrade" matches "upgrade".
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray acceptValue(const QByteArray& key) {
    // The key as sent, not decoded, plus the fixed suffix, hashed with SHA-1 and then
    // base64-encoded, as RFC 6455 derives the accept value.
    return QCryptographicHash::hash(
               key + QByteArray(websocket::AcceptSuffix.data(), qsizetype(websocket::AcceptSuffix.size())),
               QCryptographicHash::Sha1)
        .toBase64();
}

} // namespace

std::optional<HttpResponse> WebSocketConnection::refusal(const HttpRequest& request) {
    const QByteArray key = request.header("sec-websocket-key");
    const QByteArray nonce = QByteArray::fromBase64(key, QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors yields an empty result on bad input, so a malformed key fails
    // the 16-byte check as well as the 24-character one.
    if (!hasToken(request.header("connection"), "upgrade") || key.size() != 24 || nonce.size() != 16)
        return HttpResponse::text(400, "text/plain; charset=utf-8", "Not a WebSocket handshake.\n");
    if (request.header("sec-websocket-version") != "13") {
        HttpResponse response =
            HttpResponse::text(426, "text/plain; charset=utf-8", "WebSocket version 13.\n");
        // The 426 answer names the one version accepted, so the client can retry with it.
        response.setHeader("Sec-WebSocket-Version", "13");
        return response;
    }
    return std::nullopt;
}

WebSocketConnection::WebSocketConnection(QTcpSocket* socket, const HttpRequest& request, size_t messageLimit,
                                         QObject* parent)
    : QObject(parent), Socket(socket), Address(request.peer), Reader(messageLimit),
      Seen(QDateTime::currentMSecsSinceEpoch()) {
    // Reparenting makes the socket die with this connection.
    Socket->setParent(this);
    CloseTimer.setSingleShot(true);
    CloseTimer.setInterval(CloseMilliseconds);
    connect(&CloseTimer, &QTimer::timeout, this, &WebSocketConnection::abort);
    connect(Socket, &QTcpSocket::readyRead, this, &WebSocketConnection::readAvailable);
    connect(Socket, &QTcpSocket::disconnected, this, [this] {
        CloseTimer.stop();
        // std::exchange sets Ended and tells whether it was already set, so a second disconnect
        // emits nothing.
        if (!std::exchange(Ended, true)) emit disconnected();
    });
    // No extension and no subprotocol is agreed: the answer names neither.
    HttpResponse answer;
    answer.status = 101;
    answer.setHeader("Upgrade", "websocket");
    answer.setHeader("Connection", "Upgrade");
    answer.setHeader("Sec-WebSocket-Accept", acceptValue(request.header("sec-websocket-key")));
    Socket->write(serializeHead(answer));
    // A client may have sent frames right behind its handshake: no new data will announce them.
    if (Socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &WebSocketConnection::readAvailable, Qt::QueuedConnection);
}

qint64 WebSocketConnection::bytesToWrite() const {
    return Socket->bytesToWrite();
}

void WebSocketConnection::readAvailable() {
    const qint64 available = Socket->bytesAvailable();
    if (available <= 0) return;
    const size_t kept = Inbox.size();
    Inbox.resize(kept + size_t(available));
    // The buffer is grown for the whole read, then cut to what was actually read; a failed read
    // (-1) counts as zero bytes.
    Inbox.resize(kept + size_t(std::max<qint64>(0, Socket->read(Inbox.data() + kept, available))));
    size_t used = 0;
    bool reading = true;
    while (reading && !Ended) {
        // The reader sees only the unconsumed tail; Used says how far each event advanced.
        const Event event = Reader.Next(std::string_view(Inbox).substr(used));
        used += event.Used;
        // Wait means an incomplete frame: its bytes stay in Inbox for the next read.
        if (event.What == Event::Kind::Wait) break;
        reading = handle(event);
    }
    // What a connection that is ending still sends is not read.
    if (reading && !Ended)
        Inbox.erase(0, used);
    else
        Inbox.clear();
}

bool WebSocketConnection::handle(const Event& event) {
    if (event.What == Event::Kind::Fail) {
        fail(event.Code, event.Code == websocket::MessageTooBig ? "message too big" : "protocol error");
        return false;
    }
    // Only events that are not failures count as a sign of life.
    Seen = QDateTime::currentMSecsSinceEpoch();
    switch (event.What) {
    case Event::Kind::Close:
        // The peer answers ours, or closes first and gets its code back; either way the server
        // ends the TCP connection.
        if (!Closing)
            write(event.Code == websocket::NoStatus ? websocket::EncodeFrame(websocket::Close, {})
                                                    : websocket::EncodeClose(event.Code));
        end();
        return false;
    case Event::Kind::Ping:
        if (!Closing) write(websocket::EncodeFrame(websocket::Pong, event.Payload));
        return true;
    case Event::Kind::Message:
        // Binary messages, and anything arriving after our close, are dropped without ending the
        // connection.
        if (Closing || event.Opcode != websocket::Text) return true;
        if (!QByteArrayView(event.Payload.data(), qsizetype(event.Payload.size())).isValidUtf8()) {
            fail(websocket::InvalidPayload, "text not UTF-8");
            return false;
        }
        emit textReceived(QString::fromUtf8(event.Payload.data(), qsizetype(event.Payload.size())));
        return true;
    default: return true; // a pong: the peer is there
    }
}

void WebSocketConnection::fail(websocket::CloseCode code, const char* reason) {
    writeLog({{"event", "relay_closed"},
              {"peer", Address.toString()},
              {"reason", QString::fromLatin1(reason)},
              {"code", QString::number(code)}});
    if (!Closing) write(websocket::EncodeClose(code));
    end();
}

// Nothing more is read: the socket closes once what is written has gone (or at the close timer).
void WebSocketConnection::end() {
    Closing = true;
    // Disconnecting readyRead means no further data reaches the reader, even before the socket
    // closes.
    disconnect(Socket, &QTcpSocket::readyRead, this, nullptr);
    CloseTimer.start();
    Socket->disconnectFromHost();
}

void WebSocketConnection::write(const std::string& frame) {
    Socket->write(frame.data(), qint64(frame.size()));
}

void WebSocketConnection::sendText(const QString& text) {
    if (Closing) return;
    const QByteArray bytes = text.toUtf8();
    write(websocket::EncodeFrame(websocket::Text, std::string_view(bytes.constData(), size_t(bytes.size()))));
}

void WebSocketConnection::ping() {
    if (!Closing) write(websocket::EncodeFrame(websocket::Ping, {}));
}

void WebSocketConnection::close(websocket::CloseCode code) {
    // The exchange makes a second close a no-op, and a connection already ended sends nothing.
    if (std::exchange(Closing, true) || Ended) return;
    write(websocket::EncodeClose(code));
    CloseTimer.start();
}

void WebSocketConnection::abort() {
    CloseTimer.stop();
    // Aborting drops unsent data; the socket's disconnected signal still triggers the handler set
    // up in the constructor.
    Socket->abort();
}

} // namespace hub
