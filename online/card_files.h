// The card sync's files in the saves folder, read and written whole.
#pragma once

#include <QByteArray>
#include <QString>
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
// Any of the 20 console words after the 8-byte signature is not zero.
bool HoldsData(const QByteArray& card);

} // namespace VLTCardFiles
