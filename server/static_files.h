// Files of the site folder as HTTP answers: the folder's own files only (no ".." and no symbolic
// link leads out of it), with validators (ETag, Last-Modified) and single byte ranges.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"

#include <optional>
#include <utility>

namespace hub {

// The file or folder a decoded path relative to `root` names, when it exists inside `root`
// (after following links); nothing otherwise.
std::optional<QString> resolveInside(const QString& root, const QString& relative);

// The byte range a Range header asks of a file of `size` bytes, first and last byte included:
// "bytes=N-", "bytes=N-M" and "bytes=-N". Nothing when the whole file should be sent instead: no
// usable header, several ranges, or a start at or past the end (a client whose partial file is
// already as long as the file, or longer, then starts over rather than failing forever).
std::optional<std::pair<qint64, qint64>> parseRange(QByteArrayView header, qint64 size);

QByteArray contentTypeFor(const QString& fileName);

// A GET or HEAD answer for one file: 200, 206 or 304, streamed from the file; 404 when it cannot
// be opened.
HttpResponse serveFile(const HttpRequest& request, const QString& file, const QByteArray& contentType);

} // namespace hub
