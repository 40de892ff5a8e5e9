#include "catalog/download_install.h"

#include <QCoreApplication>

#include <QFile>
#include <cstdio>

#include "catalog/cartridge_digest.h"
#include "catalog/library.h"

namespace {

// The digest of what the game installs, or the zip reader's message for a package it cannot use.
// A file that cannot be read at all has no digest, which matches no catalog digest.
bool DownloadDigest(const VLTGame& game, QString& digest, QString& error) {
    const QString part = VLTLibrary::partPath(game);
    if (game.zipped) return PackageSha256Hex(part, digest, error);
    digest = FileSha256Hex(part).value_or(QString());
    return true;
}

// rename(2) replaces an existing file in one step, so until it succeeds the previous cartridge
// stays in place and playable, and a failed move loses nothing. (QFile::rename refuses to
// replace an existing file, which would force a delete first.)
bool ReplaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

std::optional<QString> VerifyAndInstall(const VLTGame& game) {
    const QString part = VLTLibrary::partPath(game);
    QString digest;
    QString error;
    if (!DownloadDigest(game, digest, error)) {
        QFile::remove(part);
        return error;
    }
    if (digest.compare(game.sha256, Qt::CaseInsensitive) != 0) {
        QFile::remove(part);
        return QCoreApplication::translate("VLTDownload", "the downloaded file is damaged, please try again");
    }
    // The digest file is written only once the new cartridge is in place, so it always describes
    // the file beside it. When it cannot be written the user hears so rather than being told the
    // game is installed.
    if (!ReplaceFile(part, VLTLibrary::romPath(game)) || !VLTLibrary::markInstalled(game))
        return QCoreApplication::translate("VLTDownload", "could not save the game");
    return std::nullopt;
}
