// Memory cards travel to and from the server gzip-compressed. Decompression is bounded: a body
// from the network may claim to unpack to gigabytes, so the output grows by doubling from 2 MiB
// and a card that would need more than 8 MiB is refused before that memory is taken.
#pragma once

#include <QByteArray>
#include <optional>

namespace VLTCardCodec {

constexpr qsizetype kFirstBuffer = 2 * 1024 * 1024;
constexpr qsizetype kLargestCard = 8 * 1024 * 1024;

// gzip at level 6, in one pass into a buffer of zlib's bound for the input plus 64 bytes.
std::optional<QByteArray> Compress(const QByteArray& card);

// The card inside a gzip body, or nothing when the body is not one whole gzip stream or would
// unpack to more than kLargestCard bytes.
std::optional<QByteArray> Decompress(const QByteArray& body);

} // namespace VLTCardCodec
