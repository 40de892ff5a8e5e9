/*
 * Builds every path from the support folder, which is the configured one or the user's data folder
 * plus "Veltrano". Whether a game is installed is read from the disk on each call: its cartridge
 * file, plus a digest file that markInstalled writes and readSha reads.
 */
#include "catalog/library.h"
#include "config/configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Each of a game's files is in roms/ and named by its identifier plus an ending; calling subdir
// creates roms/ on every call.
QString RomsFile(const VLTGame& game, const QString& ending) {
    return VLTLibrary::subdir("roms") + "/" + game.gameId + ending;
}

} // namespace

QString VLTLibrary::supportDir() {
    // A configured but empty value counts as unset.
    const QString chosen = VLTConfig().support.value_or(QString());
    const QString folder =
        !chosen.isEmpty()
            ? chosen
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Veltrano";
    QDir().mkpath(folder);
    return folder;
}

QString VLTLibrary::subdir(const QString& name) {
    const QString folder = supportDir() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

QString VLTLibrary::romPath(const VLTGame& game) {
    // For a game "abc", this gives roms/abc.v32.zip when zipped and roms/abc.v32 otherwise.
    return RomsFile(game, game.zipped ? ".v32.zip" : ".v32");
}

QString VLTLibrary::partPath(const VLTGame& game) {
    return RomsFile(game, game.zipped ? ".zip.part" : ".v32.part");
}

QString VLTLibrary::shaPath(const VLTGame& game) {
    return RomsFile(game, ".sha");
}

QString VLTLibrary::readSha(const VLTGame& game) {
    QFile file(shaPath(game));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Only ASCII counts; anything else reads as no digest at all.
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) > 0x7f) return {};
    return QString::fromLatin1(bytes).trimmed();
}

bool VLTLibrary::isInstalled(const VLTGame& game) {
    const QFileInfo cartridge(romPath(game));
    // Only the digest's length is checked, not whether it is hexadecimal.
    return cartridge.isFile() && cartridge.size() > 0 && readSha(game).size() == 64;
}

bool VLTLibrary::hasUpdate(const VLTGame& game) {
    return isInstalled(game) && game.sha256.compare(readSha(game), Qt::CaseInsensitive) != 0;
}

bool VLTLibrary::markInstalled(const VLTGame& game) {
    // Written beside the digest file and renamed over it, so a reader never sees half a digest.
    QSaveFile file(shaPath(game));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Latin-1 keeps the catalog's ASCII digest byte for byte.
    file.write(game.sha256.toLatin1());
    return file.commit();
}

void VLTLibrary::remove(const VLTGame& game) {
    QFile::remove(romPath(game));
    QFile::remove(partPath(game));
    QFile::remove(shaPath(game));
}
