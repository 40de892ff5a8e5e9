/*
 * Reads card sync files whole through QFile and writes them through VLTAtomicFile, flushed, with
 * mode 0644. A record is a digest and a time stamp joined by one space, and a text write is
 * skipped when the file already holds the same bytes. Backups take the first free of a hundred
 * numbered names, are created with WriteNew so no existing file is replaced, and then get the
 * given time as their modification time.
 */
#include "online/card_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "online/atomic_file.h"

namespace {

constexpr qsizetype kSignatureBytes = 8;

} // namespace

std::optional<QByteArray> VLTCardFiles::Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::optional<VLTCardFiles::Record> VLTCardFiles::ReadRecord(const QString& path) {
    const auto text = ReadText(path);
    if (!text) return std::nullopt;
    const QStringList pieces = text->split(' ');
    // An empty file gives one piece and is refused, and so is a stamp containing a space; an empty
    // time still passes, since "digest " splits into the digest and an empty string.
    if (pieces.size() != 2) return std::nullopt;
    return Record{pieces[0], pieces[1]};
}

bool VLTCardFiles::WriteRecord(const QString& path, const Record& record) {
    return WriteText(path, record.sha + " " + record.when);
}

std::optional<QString> VLTCardFiles::ReadText(const QString& path) {
    const auto bytes = Read(path);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool VLTCardFiles::WriteText(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The usual start of a game finds the record as it was: nothing to write then.
    if (Read(path) == bytes) return true;
    return VLTAtomicFile::Write(path, bytes);
}

bool VLTCardFiles::HoldsData(const QByteArray& card) {
    // A card of 8 bytes or fewer counts as empty; for a longer one, any nonzero byte from offset 8
    // on counts as data.
    if (card.size() <= kSignatureBytes) return false;
    const char* const end = card.constData() + card.size();
    return std::find_if(card.constData() + kSignatureBytes, end, [](char byte) { return byte != 0; }) != end;
}

std::optional<QString> VLTCardFiles::WriteBackup(const QString& folder, const QString& gameId,
                                                 const QByteArray& card, const QDateTime& when) {
    // A hundred kept cards of one game is far more than a player makes; past that, a card is not
    // put aside rather than another one overwritten.
    for (int number = 1; number <= 100; ++number) {
        const QString path = folder + "/" + gameId +
                             (number == 1 ? QString(".backup.memc") : QString(".backup-%1.memc").arg(number));
        if (QFileInfo::exists(path)) continue;
        if (!VLTAtomicFile::WriteNew(path, card)) {
            if (QFileInfo::exists(path)) continue; // taken meanwhile
            return std::nullopt;
        }
        QFile file(path);
        // The time is set only after WriteNew has closed and linked the file; a failure to open
        // the file or set the time still returns the path.
        if (when.isValid() && file.open(QIODevice::ReadWrite))
            file.setFileTime(when, QFileDevice::FileModificationTime);
        return path;
    }
    return std::nullopt;
}

QStringList VLTCardFiles::Backups(const QString& folder, const QString& gameId) {
    QStringList paths;
    const QFileInfoList found = QDir(folder).entryInfoList(
        {gameId + ".backup.memc", gameId + ".backup-*.memc"}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : found)
        paths << file.absoluteFilePath();
    return paths;
}
