// Raw loopback clients for the hostile suite: sockets bound to a chosen source address (the
// whole of 127.0.0.0/8 is loopback, so an attacker can come from 127.0.0.2 while the rightful
// player stays on 127.0.0.1), HTTP requests written by hand and WebSocket frames as bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace hostile {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// A connected TCP socket from `source` to 127.0.0.1:`port`, or -1.
int connectFrom(const char* source, quint16 port);
// Sends as much of `bytes` as the peer takes without blocking for more than a moment; the
// number of bytes sent.
qint64 sendSome(int fd, const QByteArray& bytes);
void sendAll(int fd, const QByteArray& bytes);
QByteArray requestHead(const QByteArray& method, const QByteArray& path, const Headers& headers,
                       qint64 length);

struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};
// One request on a fresh connection from `source`, waiting up to a minute for the answer (status
// 0 when there was none).
Answer request(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
               const Headers& headers = {}, const char* source = "127.0.0.1");

// Opens a WebSocket from `source` (the upgrade's answer read); -1 when it was refused.
int openWebSocket(quint16 port, const QByteArray& pathAndQuery, const Headers& headers, const char* source);
// One text frame as a client sends it, masked unless `masked` is false.
QByteArray textFrame(const QByteArray& text, bool masked = true);
// Reads whatever frames arrive within a moment, or up to the server's close frame, and returns
// their text payloads (server frames are unmasked); "closed" when the server closed the
// connection or sent its close frame, "closeCode" the code of that frame (0 when none came).
QList<QByteArray> readTexts(int fd, bool* closed = nullptr, int* closeCode = nullptr);

} // namespace hostile
