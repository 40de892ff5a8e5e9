// The memory cards players upload: a gzip stream that must inflate to exactly one card file.
// The stream is inflated into a buffer one byte larger than a card, so a "bomb" that would
// inflate to gigabytes costs no more memory than an honest card.
#pragma once

#include <QByteArray>
#include <optional>

namespace hub {

// A card file: its 8-byte signature and 1 MiB of console words.
constexpr qsizetype CardFileSize = 1'048'584;
// The largest upload: what zlib's worst case makes of a card, plus the gzip wrapper's margin.
qsizetype maxCardUpload();
// The inflated card, or nothing when the body is not one gzip stream of exactly a card's size.
std::optional<QByteArray> inflateCard(QByteArrayView gzip);
// An X-Card-Updated value the hub keeps and gives back byte for byte: 1 to 64 printable ASCII
// characters without spaces.
bool validCardStamp(QByteArrayView stamp);

} // namespace hub
