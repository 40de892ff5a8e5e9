/*
 * Builds HttpResponse values and turns them into the status line and header block written before
 * any body. The factories set status, body and Content-Type through setHeader, which replaces a
 * header of the same name in any case instead of adding a second one. serializeHead then appends
 * Content-Length when due, plus Date, Server and, if close is set, Connection: close, and ends the
 * head with the blank line.
 */
#include "server/http_response.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

namespace hub {

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    // Names compare case-insensitively, so setting "content-type" after "Content-Type" overwrites
    // the value and keeps the first spelling.
    for (auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

HttpResponse HttpResponse::json(int status, const QJsonObject& object) {
    // The JSON is compact, with no newlines: error(404, "gone") gives {"error":"gone"}.
    return text(status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpResponse HttpResponse::error(int status, const QString& text) {
    return json(status, QJsonObject{{"error", text}});
}

HttpResponse HttpResponse::text(int status, const QByteArray& contentType, const QByteArray& body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.setHeader("Content-Type", contentType);
    return response;
}

HttpResponse HttpResponse::empty(int status) {
    HttpResponse response;
    response.status = status;
    return response;
}

HttpResponse HttpResponse::notFound() {
    return text(404, "text/plain; charset=utf-8", "Not found\n");
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // Codes not listed still get a non-empty reason phrase, so the status line keeps its three
    // parts.
    default: return "Status";
    }
}

namespace {
// Used with the C locale, so day and month names stay English whatever the system locale is.
const QString DateFormat = QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'");
}

QByteArray httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), DateFormat).toLatin1();
}

QDateTime parseHttpDate(const QByteArray& text) {
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text), DateFormat);
    // The text names GMT, so the parsed time is set to UTC rather than left in local time.
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QByteArray serializeHead(const HttpResponse& response) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // 1xx, 204 and 304 answers carry no body and so no length.
    if (response.status >= 200 && response.status != 204 && response.status != 304 &&
        response.header("Content-Length").isEmpty())
        head += "Content-Length: " + QByteArray::number(response.bodyLength()) + "\r\n";
    head += "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\nServer: veltrano-hub\r\n";
    if (response.close) head += "Connection: close\r\n";
    // The empty line ends the head; the caller writes any body separately.
    return head + "\r\n";
}

} // namespace hub
