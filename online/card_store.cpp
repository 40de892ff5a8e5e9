/*
 * Maps a game to its files in the saves folder by a suffix on its game id, and builds records,
 * conflicts and backups on VLTCardFiles and VLTAtomicFile. Facts keeps each card's digest and data
 * flag in a process-wide table guarded by a mutex, checked against the file's inode, size and
 * nanosecond modification time, so an unchanged card is neither read nor hashed again. A record
 * counts only for the account written beside it. A conflict keeps the server's card and its own
 * record in separate files until it is forgotten or matched by the local card.
 */
#include "online/card_store.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>
#include <sys/stat.h>

#include "catalog/cartridge_digest.h"
#include "catalog/library.h"
#include "online/atomic_file.h"

namespace {

QString SavesFile(const VLTGame& game, const QString& ending) {
    return VLTLibrary::savesDir() + "/" + game.gameId + ending;
}

} // namespace

QString VLTCardStore::CardPath(const VLTGame& game) {
    return SavesFile(game, game.zipped ? ".v32.memc" : ".memc");
}

QString VLTCardStore::RecordPath(const VLTGame& game) {
    return SavesFile(game, ".sync");
}

QString VLTCardStore::AccountPath(const VLTGame& game) {
    return SavesFile(game, ".account");
}

QString VLTCardStore::DeletePath(const VLTGame& game) {
    return SavesFile(game, ".delete");
}

QString VLTCardStore::ConflictPath(const VLTGame& game) {
    return SavesFile(game, ".server.memc");
}

QString VLTCardStore::ConflictRecordPath(const VLTGame& game) {
    return SavesFile(game, ".server.sync");
}

std::optional<VLTCardStore::CardFacts> VLTCardStore::Facts(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    struct Known {
        ino_t file;
        off_t size;
        timespec modified;
        CardFacts facts;
    };
    static std::mutex lock;
    static QHash<QString, Known> known;
    {
        std::lock_guard guard(lock);
        const auto entry = known.constFind(path);
        // All four must match: a rename from an atomic write gives a new inode even when the size
        // and time come out equal.
        if (entry != known.cend() && entry->file == info.st_ino && entry->size == info.st_size &&
            entry->modified.tv_sec == info.st_mtim.tv_sec && entry->modified.tv_nsec == info.st_mtim.tv_nsec)
            return entry->facts;
    }
    // Read after the stat: a change in between makes the next stat differ, so it is read again.
    const auto card = VLTCardFiles::Read(path);
    if (!card) return std::nullopt;
    const CardFacts facts{Sha256Hex(*card), VLTCardFiles::HoldsData(*card)};
    std::lock_guard guard(lock);
    // Two callers that miss at once both read and hash the card; the later insert replaces the
    // earlier entry.
    known.insert(path, {info.st_ino, info.st_size, info.st_mtim, facts});
    return facts;
}

std::optional<VLTCardFiles::Record> VLTCardStore::Record(const VLTGame& game, const QString& subject) {
    const auto record = VLTCardFiles::ReadRecord(RecordPath(game));
    if (!record) return std::nullopt;
    const auto owner = VLTCardFiles::ReadText(AccountPath(game));
    // An unreadable account file lets the record stand for any subject; a readable one must equal
    // the subject exactly.
    if (owner && *owner != subject) return std::nullopt;
    return record;
}

void VLTCardStore::MarkSynced(const VLTGame& game, const QString& subject,
                              const VLTCardFiles::Record& record) {
    // The account first: a kill between the two writes leaves a record that belongs to no one
    // (a question for the player later), never another account's record taken as this one's.
    if (VLTCardFiles::WriteText(AccountPath(game), subject))
        VLTCardFiles::WriteRecord(RecordPath(game), record);
}

void VLTCardStore::ForgetRecord(const VLTGame& game) {
    QFile::remove(RecordPath(game));
    QFile::remove(AccountPath(game));
}

void VLTCardStore::KeepConflict(const VLTGame& game, const QByteArray& card,
                                const VLTCardFiles::Record& record) {
    // A kept card equal to the new one only gets its record rewritten; a different one is backed
    // up first, and if that backup fails the new card is not kept.
    if (const auto kept = VLTCardFiles::Read(ConflictPath(game))) {
        if (*kept == card) {
            VLTCardFiles::WriteRecord(ConflictRecordPath(game), record);
            return;
        }
        if (!Backup(game, *kept, QFileInfo(ConflictPath(game)).lastModified())) return;
    }
    // The card before its record: a kill between them leaves a conflict without a time, not a
    // time without its card.
    if (VLTAtomicFile::Write(ConflictPath(game), card))
        VLTCardFiles::WriteRecord(ConflictRecordPath(game), record);
}

std::optional<VLTCardStore::Conflict> VLTCardStore::PendingConflict(const VLTGame& game) {
    const auto card = VLTCardFiles::Read(ConflictPath(game));
    if (!card) return std::nullopt;
    // A missing or malformed record falls back to the card's own digest with no time; the digest
    // is then always set from the card itself.
    Conflict conflict{*card, VLTCardFiles::ReadRecord(ConflictRecordPath(game))
                                 .value_or(VLTCardFiles::Record{Sha256Hex(*card), {}})};
    conflict.record.sha = Sha256Hex(*card);
    const auto local = Facts(CardPath(game));
    // A local card equal to the kept one means no choice is left, so both conflict files go and
    // nothing is returned.
    if (local && local->digest == conflict.record.sha) {
        ForgetConflict(game);
        return std::nullopt;
    }
    return conflict;
}

void VLTCardStore::ForgetConflict(const VLTGame& game) {
    // The record goes first: removing the card first could leave a record without its card, while
    // the card is what PendingConflict looks for.
    QFile::remove(ConflictRecordPath(game));
    QFile::remove(ConflictPath(game));
}

bool VLTCardStore::Backup(const VLTGame& game, const QByteArray& card, const QDateTime& when) {
    return VLTCardFiles::WriteBackup(VLTLibrary::savesDir(), game.gameId, card, when).has_value();
}
