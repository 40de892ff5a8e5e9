// Memory-card sync: a signed-in player's cards follow the account. Before a game starts the
// server's card is fetched and put in place of a local card that has no changes of its own (or
// the local card is uploaded when the server has none); after the game the card is uploaded when
// it changed. Sync never holds up play for long: every failure (signed out, no token, no network,
// 8-second idle time-out, bad answer, damaged or oversized card) ends in `done` with the local
// files as they were. A card file is only ever replaced whole, so a kill at any moment leaves the
// old card or the new one.
//
// No save is replaced without the player choosing. An upload only replaces the card this computer
// last saw on the server (If-Match with the record's digest, If-None-Match: * without a record);
// the server refuses it (412) when another computer saved since. When the server's card and the
// local card both changed since the last exchange, the server's card is kept beside the local one
// ("<gameId>.server.memc", with its record "<gameId>.server.sync") as a conflict the player
// resolves before playing; until then nothing is uploaded over either. The card not chosen, and
// the card a restore replaces, become backups ("<gameId>.backup.memc", "<gameId>.backup-2.memc"…)
// that nothing overwrites.
//
// Files in the saves folder: the card ("<gameId>.memc", "<gameId>.v32.memc" for a zipped game,
// the name the console core gives it); the sync record "<gameId>.sync": "<digest> <time stamp>",
// the card content the server held at the last successful exchange; beside it "<gameId>.account",
// the account (its subject) the record was made for: a record of another account counts as none.
// "<gameId>.delete" notes a cleared card the server has not been told of yet.
//
// Call from the main thread. `done` runs on the main thread: at once when there is nothing to do,
// later otherwise. One sync runs at a time per card; another waits for it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "catalog/game.h"

// The same game saved here and on another computer (or in another account) since they last met.
struct VLTCardConflict {
    QDateTime localTime; // the local card file's time
    QString serverTime;  // the server's X-Card-Updated text, empty when unknown
};

class VLTCards {
  public:
    using Done = std::function<void()>;
    enum class Choice {
        ThisComputer,  // keep playing the local card; the server's goes to the backups
        OtherComputer, // play the server's card; the local one goes to the backups
    };

    static QString path(const VLTGame& game);
    static QString syncPath(const VLTGame& game);
    // True when anything after the card's 8-byte signature is not zero: a fresh, untouched card
    // holds no data and is never uploaded.
    static bool hasData(const VLTGame& game);
    // The digest of the sync record made for the signed-in account, or nothing.
    static std::optional<QString> lastSynced(const VLTGame& game);
    // Writes the sync record for the signed-in account (an empty time stamp when there is none).
    static void markSynced(const VLTGame& game, const QString& sha, const std::optional<QString>& when);
    // The card exists and equals the server's card of the last exchange.
    static bool synced(const VLTGame& game);

    // The server's card resource for `game`: 8-second idle time-out, no cache, the bearer token.
    static QNetworkRequest request(const VLTGame& game, const QString& token);
    // Deletes the card and its sync record here, and on the server when signed in: there only the
    // card this computer last saw, now or, when the server cannot be told, at the next chance.
    static void remove(const VLTGame& game);
    // Sends the local card to the server over the card last seen there; writes the sync record
    // when the server stored it, and keeps the server's card as a conflict when it refused.
    static void upload(const VLTGame& game, const QString& token, Done done);

    // Before the game starts: the console may read the card once `done` has run, unless
    // conflict() then says the player has to choose first.
    static void syncBefore(const VLTGame& game, Done done);
    // After the game ended and its card was written.
    static void syncAfter(const VLTGame& game, Done done);
    // At launch: uploads every card that changed since its record, and sends pending deletes.
    static void syncChanged();
    // No sync runs (the application may quit without cutting one short).
    static bool idle();

    // The conflict waiting for the player, if any.
    static std::optional<VLTCardConflict> conflict(const VLTGame& game);
    // The player's answer: both cards stay, one of them as a backup.
    static void resolve(const VLTGame& game, Choice choice);
    // The game's backups, newest first.
    static QStringList backups(const VLTGame& game);
    // Puts the newest backup in place of the card, which becomes a backup itself; it goes up after
    // the next play like any change. False when there was no backup or it could not be read.
    static bool restoreBackup(const VLTGame& game);
};
