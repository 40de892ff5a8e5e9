// The local side of card sync: where each file of a game's card lives, the card's digest (computed
// again only when the file changed), sync records tied to an account, the server card kept as a
// conflict, and the backups. Plain file work, safe on a worker thread; VLTCards does the talking.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "catalog/game.h"
#include "online/card_files.h"

namespace VLTCardStore {

QString CardPath(const VLTGame& game);
QString RecordPath(const VLTGame& game);
QString AccountPath(const VLTGame& game);  // the account the record was made for
QString DeletePath(const VLTGame& game);   // a clear the server has not been told of
QString ConflictPath(const VLTGame& game); // the server's card, kept while the player chooses
QString ConflictRecordPath(const VLTGame& game);

// The card's digest and whether it holds data, from a cache keyed by the file's identity, size
// and time (the catalog asks for every game it shows, on every paint). Nothing without a card.
struct CardFacts {
    QString digest;
    bool holdsData = false;
};
std::optional<CardFacts> Facts(const QString& path);

// The record when it was made for `subject` (a record without its account file predates them and
// counts as the signed-in account's).
std::optional<VLTCardFiles::Record> Record(const VLTGame& game, const QString& subject);
void MarkSynced(const VLTGame& game, const QString& subject, const VLTCardFiles::Record& record);
void ForgetRecord(const VLTGame& game);

// Keeps the server's card as a conflict; a different conflict already kept goes to the backups
// first, so no card is dropped.
void KeepConflict(const VLTGame& game, const QByteArray& card, const VLTCardFiles::Record& record);
// The kept server card and its record, when there is one that differs from the local card (one
// equal to it is no conflict and is forgotten).
struct Conflict {
    QByteArray card;
    VLTCardFiles::Record record;
};
std::optional<Conflict> PendingConflict(const VLTGame& game);
void ForgetConflict(const VLTGame& game);

// Puts `card` aside as a backup with its file's time; false when it could not be written.
bool Backup(const VLTGame& game, const QByteArray& card, const QDateTime& when);

} // namespace VLTCardStore
