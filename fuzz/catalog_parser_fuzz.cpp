// Feeds arbitrary bytes to the catalog parser as a published document: every input must give a
// list or nothing, never crash or trip a sanitizer, and every accepted game must keep the two
// promises the rest of the application relies on (an identifier safe as a file name, a 64-character
// digest).
#include <cstddef>
#include <cstdint>

#include "catalog/game.h"
#include "contract/game_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto games = VLTGame::parse(document, "https://example.org/veltrano/");
    if (!games) return 0;
    for (const VLTGame& game : *games) {
        if (game.sha256.size() != 64 || !contract::IsGameId(game.gameId.toStdString())) __builtin_trap();
        if (game.kofi && game.kofi->isEmpty()) __builtin_trap();
        (void)game.inputsText();
        (void)game.downloadText();
    }
    return 0;
}
