/*
 * Parses one complete request head into an HttpRequest and answers questions about it.
 * parseRequestHead first checks the request line: a token method, a target starting with "/", and
 * HTTP/1.0 or 1.1. It then splits each header line at its first colon into a lower-cased name and
 * a trimmed value, a list that header, contentLength and keepAlive read later. clientAddress
 * decides on its own which address a request counts as coming from, reading X-Forwarded-For only
 * when the peer is a listed proxy.
 */
#include "server/http_request.h"

#include <QUrlQuery>
#include <algorithm>

namespace hub {

namespace {

// RFC 9110 token characters: what a method and a header name may be made of.
bool isToken(QByteArrayView text) {
    // An empty text is no token, so a request line that starts with a space or a header line that
    // starts with ":" fails.
    if (text.isEmpty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok) return false;
    }
    return true;
}

bool hasControl(QByteArrayView text) {
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}

bool parseRequestLine(QByteArrayView line, HttpRequest& out) {
    const qsizetype first = line.indexOf(' ');
    const qsizetype last = line.lastIndexOf(' ');
    // The line is split at its first and last spaces. "GET /a b HTTP/1.1" therefore yields the
    // target "/a b", which the space check below refuses.
    if (first <= 0 || last <= first) return false;
    const QByteArrayView method = line.first(first);
    const QByteArrayView target = line.sliced(first + 1, last - first - 1);
    const QByteArrayView version = line.sliced(last + 1);
    // Only origin-form targets pass, so absolute URLs and "*" are refused.
    if (!isToken(method) || !target.startsWith('/') || hasControl(target) || target.contains(' '))
        return false;
    if (version == "HTTP/1.0")
        out.http10 = true;
    else if (version != "HTTP/1.1")
        return false;
    out.method = method.toByteArray();
    const qsizetype mark = target.indexOf('?');
    out.rawPath = (mark < 0 ? target : target.first(mark)).toByteArray();
    out.query = mark < 0 ? QByteArray() : target.sliced(mark + 1).toByteArray();
    // Decoding comes after the query split, so an encoded %3F stays in the path instead of
    // starting a query.
    out.path = QString::fromUtf8(QByteArray::fromPercentEncoding(out.rawPath));
    return true;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& [key, value] : headers)
        if (key == lower) return value;
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    // Stored names are lower case and are compared as given, so callers must pass a lower-case
    // name, as the connection does.
    for (const auto& entry : headers)
        if (entry.first == name) return true;
    return false;
}

QString HttpRequest::queryValue(const QString& name) const {
    return QUrlQuery(QString::fromUtf8(query)).queryItemValue(name, QUrl::FullyDecoded);
}

bool HttpRequest::keepAlive() const {
    const QByteArray connection = header("connection").toLower();
    // An HTTP/1.0 connection closes by default and stays open only on keep-alive. A 1.1 connection
    // stays open unless close is named.
    if (http10) return connection.contains("keep-alive");
    return !connection.contains("close");
}

qint64 HttpRequest::contentLength() const {
    qint64 length = 0;
    bool seen = false;
    for (const auto& [key, value] : headers) {
        if (key != "content-length") continue;
        // At most 18 digits keeps toLongLong within qint64: 999999999999999999 fits. A sign, a
        // blank or an empty value counts as malformed.
        bool ok = !value.isEmpty() && value.size() <= 18;
        for (char c : value)
            ok = ok && c >= '0' && c <= '9';
        if (!ok) return -1;
        const qint64 parsed = value.toLongLong();
        // Repeated headers must agree: "5" and "05" parse equal and pass, while "5" and "6" give
        // -1.
        if (seen && parsed != length) return -1;
        length = parsed;
        seen = true;
    }
    return length;
}

bool parseRequestHead(QByteArrayView head, HttpRequest& out) {
    qsizetype lineEnd = head.indexOf("\r\n");
    if (!parseRequestLine(lineEnd < 0 ? head : head.first(lineEnd), out)) return false;
    out.headers.clear();
    while (lineEnd >= 0) {
        const qsizetype start = lineEnd + 2;
        lineEnd = head.indexOf("\r\n", start);
        // The head excludes the blank line, so its last line runs to the head's end.
        const QByteArrayView line = head.sliced(start, (lineEnd < 0 ? head.size() : lineEnd) - start);
        // An empty line is skipped rather than treated as the end of the head.
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // Folded continuation lines are obsolete and a known smuggling vector: refuse them.
        if (colon <= 0 || !isToken(line.first(colon))) return false;
        // Blanks around the value are trimmed. Names are lower-cased below so that lookups need
        // only one case.
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (hasControl(value)) return false;
        out.headers.append({line.first(colon).toByteArray().toLower(), value.toByteArray()});
    }
    return true;
}

QHostAddress clientAddress(const QHostAddress& peer, const QList<QPair<QByteArray, QByteArray>>& headers,
                           const QList<QHostAddress>& proxies) {
    // Tolerant: a hub listening on IPv6 sees an IPv4 proxy as a mapped address.
    if (std::none_of(proxies.begin(), proxies.end(), [&](const QHostAddress& proxy) {
            return proxy.isEqual(peer, QHostAddress::TolerantConversion);
        }))
        return peer;
    QByteArray forwarded;
    for (const auto& [name, value] : headers)
        if (name == "x-forwarded-for") forwarded = value;
    QHostAddress client;
    // A missing header leaves forwarded empty, which does not parse, so the peer is returned.
    if (!client.setAddress(QString::fromLatin1(forwarded.mid(forwarded.lastIndexOf(',') + 1).trimmed())))
        return peer;
    return client;
}

} // namespace hub
