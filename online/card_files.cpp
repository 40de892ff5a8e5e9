#include "online/card_files.h"

#include <QFile>

#include "online/atomic_file.h"

namespace {

constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kCheckedBytes = 80;

} // namespace

std::optional<QByteArray> VLTCardFiles::Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::optional<VLTCardFiles::Record> VLTCardFiles::ReadRecord(const QString& path) {
    const auto bytes = Read(path);
    if (!bytes) return std::nullopt;
    const QStringList pieces = QString::fromUtf8(*bytes).split(' ');
    if (pieces.size() != 2) return std::nullopt;
    return Record{pieces[0], pieces[1]};
}

bool VLTCardFiles::WriteRecord(const QString& path, const Record& record) {
    const QByteArray text = (record.sha + " " + record.when).toUtf8();
    // The usual start of a game finds the record as it was: nothing to write then.
    if (Read(path) == text) return true;
    return VLTAtomicFile::Write(path, text, 0644, VLTAtomicFile::Durability::Cached);
}

bool VLTCardFiles::HoldsData(const QByteArray& card) {
    if (card.size() < kSignatureBytes + kCheckedBytes) return false;
    for (qsizetype offset = kSignatureBytes; offset < kSignatureBytes + kCheckedBytes; ++offset)
        if (card[offset] != 0) return true;
    return false;
}
