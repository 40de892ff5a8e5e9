/*
 * Gzip-compresses a card in one deflate call and unpacks a gzip body into a buffer that doubles
 * from kFirstBuffer up to kLargestCard. Each function sets up its own z_stream and ends it before
 * returning, whether or not the stream finished.
 */
#include "online/card_codec.h"

#include <zlib.h>

namespace {

constexpr int kGzipWindow = 15 + 16; // the largest window, with the gzip wrapper and only that
constexpr int kLevel = 6;
constexpr int kMemoryLevel = 8;

} // namespace

std::optional<QByteArray> VLTCardCodec::Compress(const QByteArray& card) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, kGzipWindow, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound is the worst-case size for this input, so one Z_FINISH call is expected to
    // reach Z_STREAM_END; any other result is refused after the stream is freed.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, card.size()) + 64), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(card.constData()));
    stream.avail_in = static_cast<uInt>(card.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<QByteArray> VLTCardCodec::Decompress(const QByteArray& body) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    QByteArray out(kFirstBuffer, Qt::Uninitialized);
    int result = Z_OK;
    for (;;) {
        // The output pointer is rebuilt from total_out on every pass because resize may move the
        // buffer's data.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(out.size() - static_cast<qsizetype>(stream.total_out));
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_OK with room left means the input ran out before the gzip end, so the check below
        // refuses it.
        if (result != Z_OK || stream.avail_out != 0) break;
        // The buffer is full and the stream goes on: grow it, up to the largest card.
        if (out.size() >= kLargestCard) {
            result = Z_BUF_ERROR;
            break;
        }
        // From 2 MiB the buffer grows to 4 and then 8 MiB; an 8 MiB buffer that fills before the
        // stream ends is refused.
        out.resize(out.size() * 2);
    }
    const auto size = static_cast<qsizetype>(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    out.truncate(size);
    return out;
}
