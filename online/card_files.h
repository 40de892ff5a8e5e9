// The card sync's files in the saves folder, read and written whole. Every write is flushed to
// the disk before it takes the file's name, so a kill or a power cut leaves the old file or the
// new one, never an empty record that would read as "never synced".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace VLTCardFiles {

struct Record {
    QString sha;
    QString when; // empty when the card had no time stamp
};

// The file's bytes, or nothing when it cannot be read.
std::optional<QByteArray> Read(const QString& path);
// "<digest> <time stamp>" as UTF-8; nothing unless it splits at " " into exactly two pieces.
std::optional<Record> ReadRecord(const QString& path);
bool WriteRecord(const QString& path, const Record& record);
// A small text file (a record's account, a pending delete), flushed; nothing when unreadable.
std::optional<QString> ReadText(const QString& path);
bool WriteText(const QString& path, const QString& text);
// Anything after the 8-byte signature is not zero: a card fresh from the console, never touched
// by a game, holds no data and is never uploaded.
bool HoldsData(const QByteArray& card);

// Kept cards nothing overwrites: "<gameId>.backup.memc", then "<gameId>.backup-2.memc" and on.
// Writes `card` under the first free name, with `when` as its modification time (the card's own
// time, which the player sees); the name, or nothing when it could not be written.
std::optional<QString> WriteBackup(const QString& folder, const QString& gameId, const QByteArray& card,
                                   const QDateTime& when);
// The game's backups, newest first (by modification time).
QStringList Backups(const QString& folder, const QString& gameId);

} // namespace VLTCardFiles
