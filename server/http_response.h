// One answer of the hub: a status, headers and a body held in memory or streamed from a file.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QDateTime;
class QFile;

namespace hub {

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, the body is `fileLength` bytes of this file from `fileOffset`, read as the
    // connection drains, so a large download never sits in memory whole.
    std::shared_ptr<QFile> file;
    qint64 fileOffset = 0;
    qint64 fileLength = 0;
    // Send the head only (a HEAD request); Content-Length still tells the body's size.
    bool headOnly = false;
    // Close the connection after this answer.
    bool close = false;
    // Close the connection without answering at all (a test switch).
    bool drop = false;

    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
    qint64 bodyLength() const { return file ? fileLength : body.size(); }

    static HttpResponse json(int status, const QJsonObject& object);
    // The API's and the sign-up's error form: {"error": text}, the text the user sees.
    static HttpResponse error(int status, const QString& text);
    static HttpResponse text(int status, const QByteArray& contentType, const QByteArray& body);
    static HttpResponse empty(int status);
    // The plain-text 404 of every path the hub does not serve.
    static HttpResponse notFound();
};

// How a route answers; it may be kept and called later (after work off the event loop). It
// does nothing when the connection has gone meanwhile.
using Reply = std::function<void(HttpResponse)>;

QByteArray reasonPhrase(int status);
// A time in the form HTTP headers use ("Tue, 15 Dec 2026 11:46:19 GMT").
QByteArray httpDate(const QDateTime& time);
// The time such a text gives (invalid when it is not one).
QDateTime parseHttpDate(const QByteArray& text);
// The status line and headers, with Content-Length, Date and Server filled in.
QByteArray serializeHead(const HttpResponse& response);

} // namespace hub
