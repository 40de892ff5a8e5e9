// One HTTP/1.1 request as the hub reads it, and the parser of its head. The connection keeps the
// head unread until it is complete (see http_connection.cpp), so the parser works on one whole
// head at a time and never has to resume.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "server/user.h"

class QTcpSocket;

namespace hub {

struct Route;

struct HttpRequest {
    QByteArray method;
    QByteArray rawPath; // the path as sent, still percent-encoded
    QByteArray query;   // what follows "?", without it
    QString path;       // the path percent-decoded as UTF-8
    bool http10 = false;
    // Header names lower-cased, values without surrounding blanks, in the order sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;
    // The test switch that applies to this request (empty when none; see test_switches.h).
    QJsonObject fault;
    // Set by the router from the head (see route_table.h): the route, its path parts and the
    // player the token names.
    const Route* route = nullptr;
    QStringList params;
    std::optional<User> user;
    // Whether the client is still connected (work for a client that left is dropped).
    std::function<bool()> connected;
    // For an upgrade request: lets go of the socket, its head read and whatever the client sent
    // after it still unread (null when the connection has gone or answered already).
    std::function<QTcpSocket*()> takeSocket;

    // The first value of a header (its name in any case: header names are case-insensitive, and
    // stored in lower case), or an empty array.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The value of one query parameter, percent-decoded.
    QString queryValue(const QString& name) const;
    // The client asked to keep the connection open (HTTP/1.1 default) or to close it.
    bool keepAlive() const;
    // The declared body length: 0 when absent, -1 when malformed or given twice differently.
    qint64 contentLength() const;
};

// The address of the client behind `peer`: the peer itself, unless it is one of the `proxies`
// trusted to name their client, in which case the last address of the request's last
// X-Forwarded-For header (the one that proxy wrote; a client can only prepend to it). Without a
// readable address there, the peer.
QHostAddress clientAddress(const QHostAddress& peer, const QList<QPair<QByteArray, QByteArray>>& headers,
                           const QList<QHostAddress>& proxies);

// Parses a request head (request line and header lines, up to and without the blank line).
// False when the head is not a well-formed HTTP/1.0 or 1.1 request; `out` is then unspecified.
bool parseRequestHead(QByteArrayView head, HttpRequest& out);

} // namespace hub
