/*
 * Checks memory-card uploads: maxCardUpload bounds the request body, inflateCard decompresses one
 * gzip stream into a buffer one byte larger than a card so that any longer output shows up as too
 * large, and validCardStamp limits the update stamp to printable ASCII.
 */
#include "server/card_body.h"

#include <zlib.h>

namespace hub {

qsizetype maxCardUpload() {
    return static_cast<qsizetype>(compressBound(CardFileSize)) + 64;
}

std::optional<QByteArray> inflateCard(QByteArrayView gzip) {
    z_stream stream{};
    // A window of 15 plus 16 selects gzip framing, so a raw deflate or zlib-wrapped body fails to
    // inflate.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    QByteArray card(CardFileSize + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = reinterpret_cast<Bytef*>(card.data());
    stream.avail_out = static_cast<uInt>(card.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype produced = card.size() - stream.avail_out;
    const bool whole = stream.avail_in == 0;
    inflateEnd(&stream);
    // Anything after the stream's end (a second member, stray bytes) makes it not one card.
    if (result != Z_STREAM_END || !whole || produced != CardFileSize) return std::nullopt;
    card.truncate(CardFileSize);
    return card;
}

bool validCardStamp(QByteArrayView stamp) {
    if (stamp.isEmpty() || stamp.size() > 64) return false;
    for (char c : stamp)
        if (c <= ' ' || c > '~') return false;
    return true;
}

} // namespace hub
