// Feeds arbitrary bytes to the hub's check of uploaded memory cards: every body must be refused
// or inflate to exactly one card, and never take more than a card's memory to find out.
#include <cstddef>
#include <cstdint>

#include "server/card_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto card = hub::inflateCard(body);
    if (card && card->size() != hub::CardFileSize) __builtin_trap();
    (void)hub::validCardStamp(body);
    return 0;
}
