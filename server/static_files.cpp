/*
 * Serves files from a folder. resolveInside confines a relative path to a root, and contentTypeFor
 * picks the media type by suffix. serveFile answers with validators, a 304 when the client's copy
 * is current, or a single byte range as 206, handing the open file to the response with an offset
 * and a length.
 */
#include "server/static_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace hub {

std::optional<QString> resolveInside(const QString& root, const QString& relative) {
    for (const QString& segment : relative.split('/'))
        if (segment == ".." || segment == "." || segment.contains(QChar(0))) return std::nullopt;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString found = QFileInfo(root + "/" + relative).canonicalFilePath();
    if (canonicalRoot.isEmpty() || found.isEmpty()) return std::nullopt;
    // Canonical paths resolve symbolic links, so a link leading outside the root is refused. The
    // added "/" keeps root "/srv/site" from admitting "/srv/site2".
    if (found != canonicalRoot && !found.startsWith(canonicalRoot + "/")) return std::nullopt;
    return found;
}

std::optional<std::pair<qint64, qint64>> parseRange(QByteArrayView header, qint64 size) {
    if (!header.startsWith("bytes=")) return std::nullopt;
    const QByteArrayView bounds = header.sliced(6).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    // Only one range is served: a list such as "bytes=0-1,5-9" gives nothing, and the file is then
    // sent whole.
    if (dash < 0 || bounds.contains(',')) return std::nullopt;
    auto number = [](QByteArrayView digits) -> qint64 {
        // At most 18 digits keeps the value inside qint64, and -1 marks anything unreadable.
        if (digits.isEmpty() || digits.size() > 18) return -1;
        for (char c : digits)
            if (c < '0' || c > '9') return -1;
        return digits.toLongLong();
    };
    const QByteArrayView from = bounds.first(dash);
    const QByteArrayView to = bounds.sliced(dash + 1);
    if (from.isEmpty()) { // the last N bytes
        const qint64 count = number(to);
        if (count <= 0 || size == 0) return std::nullopt;
        // Suffix form: "bytes=-500" of a 1200-byte file gives 700..1199, and a count beyond the
        // size starts at 0.
        return std::pair{qMax<qint64>(0, size - count), size - 1};
    }
    const qint64 first = number(from);
    const qint64 last = to.isEmpty() ? size - 1 : number(to);
    // A start at or past the end gives nothing, so the file is sent whole, without 206.
    if (first < 0 || last < 0 || first >= size || last < first) return std::nullopt;
    // An end past the file is clipped: "bytes=100-999999" of 1200 bytes gives 100..1199.
    return std::pair{first, qMin(last, size - 1)};
}

QByteArray contentTypeFor(const QString& fileName) {
    static const QHash<QString, QByteArray> types = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"json", "application/json"},
        {"txt", "text/plain; charset=utf-8"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"zip", "application/zip"},
        {"wasm", "application/wasm"},
        {"mp3", "audio/mpeg"},
        {"ogg", "audio/ogg"},
        {"woff2", "font/woff2"},
    };
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}

namespace {

bool notModified(const HttpRequest& request, const QByteArray& etag, const QDateTime& modified) {
    const QByteArray match = request.header("if-none-match");
    // If-None-Match, when present, decides alone and If-Modified-Since is not read. The weak "W/"
    // form of the tag also matches.
    if (!match.isEmpty()) {
        for (QByteArray tag : match.split(','))
            if (tag = tag.trimmed(); tag == etag || tag == "*" || tag == "W/" + etag) return true;
        return false;
    }
    const QByteArray since = request.header("if-modified-since");
    if (since.isEmpty()) return false;
    const QDateTime stamp = parseHttpDate(since);
    return stamp.isValid() && modified.toSecsSinceEpoch() <= stamp.toSecsSinceEpoch();
}

} // namespace

HttpResponse serveFile(const HttpRequest& request, const QString& path, const QByteArray& contentType) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return HttpResponse::notFound();
    const QFileInfo info(*file);
    const qint64 size = file->size();
    const QDateTime modified = info.lastModified();
    // The tag is the size and the modification time in hex, so a change to either gives a new tag.
    const QByteArray etag =
        '"' + QByteArray::number(size, 16) + '-' + QByteArray::number(modified.toMSecsSinceEpoch(), 16) + '"';
    HttpResponse response;
    response.setHeader("Content-Type", contentType);
    response.setHeader("ETag", etag);
    response.setHeader("Last-Modified", httpDate(modified));
    response.setHeader("Accept-Ranges", "bytes");
    response.headOnly = request.method == "HEAD";
    if (notModified(request, etag, modified)) {
        response.status = 304;
        return response;
    }
    std::optional<std::pair<qint64, qint64>> range = parseRange(request.header("range"), size);
    // A range of another version of the file would splice two versions together.
    const QByteArray ifRange = request.header("if-range");
    // If-Range must equal the tag or the date exactly, or the range is dropped and the whole file
    // is sent.
    if (!ifRange.isEmpty() && ifRange != etag && ifRange != httpDate(modified)) range.reset();
    response.file = file;
    response.fileOffset = range ? range->first : 0;
    // Both bounds are inclusive, hence the +1: 100..1199 is 1100 bytes.
    response.fileLength = range ? range->second - range->first + 1 : size;
    if (range) {
        response.status = 206;
        response.setHeader("Content-Range", "bytes " + QByteArray::number(range->first) + '-' +
                                                QByteArray::number(range->second) + '/' +
                                                QByteArray::number(size));
    }
    return response;
}

} // namespace hub
