// Memory-card sync: a signed-in player's cards follow the account. Before a game starts the
// server's card is fetched and put in place of a local card that has no changes of its own (or
// the local card is uploaded when the server has none); after the game the card is uploaded when
// it changed. Sync never reports errors and never holds up play for long: every failure (signed
// out, no token, no network, 8-second idle time-out, bad answer, damaged or oversized card) ends
// in `done` with the local files as they were. A card file is only ever replaced whole, so a kill
// at any moment leaves the old card or the new one.
//
// When the server's card differs from a local card that changed since the last exchange, neither
// is lost: the local card stays (and is uploaded after play as usual) and the server's card is
// kept beside it as "<gameId>.server.memc"; hasServerCopy() tells the catalog screen to offer it.
//
// Files in the saves folder: the card ("<gameId>.memc", "<gameId>.v32.memc" for a zipped game,
// the name the console core gives it) and the sync record "<gameId>.sync": "<digest> <time stamp>",
// the card content the server held at the last successful exchange.
//
// Call from the main thread. `done` runs on the main thread: at once when there is nothing to do,
// later otherwise.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <functional>
#include <optional>

#include "catalog/game.h"

class VLTCards {
  public:
    using Done = std::function<void()>;

    static QString path(const VLTGame& game);
    static QString syncPath(const VLTGame& game);
    // True when any of the 20 console words after the card's 8-byte signature is not zero: a fresh,
    // untouched card holds no data and is never uploaded.
    static bool hasData(const VLTGame& game);
    // The digest of the sync record, or nothing when there is no valid record.
    static std::optional<QString> lastSynced(const VLTGame& game);
    // Writes the sync record (an empty time stamp when there is none).
    static void markSynced(const VLTGame& game, const QString& sha, const std::optional<QString>& when);
    // The card exists and equals the server's card of the last exchange.
    static bool synced(const VLTGame& game);

    // The server's card resource for `game`: 8-second idle time-out, no cache, the bearer token.
    static QNetworkRequest request(const VLTGame& game, const QString& token);
    // Deletes the card, its sync record and any kept server copy here, and the card on the server
    // when signed in.
    static void remove(const VLTGame& game);
    // Sends the local card to the server; writes the sync record when the server stored it.
    static void upload(const VLTGame& game, const QString& token, Done done);

    // Before the game starts: the console may read the card once `done` has run.
    static void syncBefore(const VLTGame& game, Done done);
    // After the game ended and its card was written.
    static void syncAfter(const VLTGame& game, Done done);

    // A server card that differed from local changes was kept beside the local card.
    static bool hasServerCopy(const VLTGame& game);
    // Puts the kept server card in place of the local one (the player chose it) and sends it to the
    // server, which meanwhile may hold this computer's card; `done` runs when that is over. A copy
    // that is not intact is left alone.
    static void useServerCopy(const VLTGame& game, Done done);
    // Forgets the kept server card.
    static void discardServerCopy(const VLTGame& game);
};
