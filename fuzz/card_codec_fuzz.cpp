// Feeds arbitrary bytes to the memory-card decompression as a server's card body: every input must
// give a card of at most 8 MiB or nothing, and a card that comes back must compress and decompress
// to itself.
#include <cstddef>
#include <cstdint>

#include "online/card_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto card = VLTCardCodec::Decompress(body);
    if (!card) return 0;
    if (card->size() > VLTCardCodec::kLargestCard) __builtin_trap();
    const auto again = VLTCardCodec::Compress(*card);
    if (!again || VLTCardCodec::Decompress(*again) != card) __builtin_trap();
    return 0;
}
