// sitegen: builds the demo catalog website from the demo cartridges.
//   sitegen <games.json> <cartridge folder> <site folder>
// games.json holds each game's catalog texts and how to picture it: `capture` (frames whose
// picture is taken; the first is the cover), `hold` (buttons pressed meanwhile) and `package`
// (publish a zip package with metadata.json and artwork rather than the bare cartridge).
// Digests and sizes are computed here from the cartridges this build made.
#include "tools/sitegen/game_pictures.h"
#include "tools/sitegen/zip_writer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

namespace {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "sitegen: %s\n", qPrintable(message));
    std::exit(1);
}

QList<ButtonHold> holdsOf(const QJsonArray& list) {
    QList<ButtonHold> holds;
    for (const QJsonValue& value : list) {
        const QJsonObject hold = value.toObject();
        holds.append({hold["from"].toInt(), hold["to"].toInt(), quint16(hold["buttons"].toInt())});
    }
    return holds;
}

// One game: its pictures and download written into the site, its catalog record returned.
QJsonObject publish(QJsonObject game, const QString& romFolder, const QString& site) {
    const QString id = game["id"].toString();
    QFile romFile(romFolder + "/" + id + ".v32");
    if (!romFile.open(QIODevice::ReadOnly)) fail("no cartridge " + romFile.fileName());
    const QByteArray rom = romFile.readAll();

    QList<int> frames;
    for (const QJsonValue& frame : game["capture"].toArray())
        frames.append(frame.toInt());
    const QList<QImage> pictures = takePictures(romFile.fileName(), frames, holdsOf(game["hold"].toArray()));
    if (pictures.size() != frames.size() || pictures.isEmpty()) fail("the cartridge " + id + " did not run");
    const bool package = game["package"].toBool();
    for (const char* key : {"capture", "hold", "package"})
        game.remove(key);

    const QString folder = "games/" + id + "/";
    QJsonArray screenshots;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString name = QString("screenshot-%1.png").arg(i + 1);
        writeFile(site + "/" + folder + name, png(pictures[i]));
        screenshots.append(folder + name);
    }
    const QImage cover = pictures.first().scaled(320, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    writeFile(site + "/" + folder + "cover.png", png(cover));
    game["cover"] = folder + "cover.png";
    game["screenshots"] = screenshots;
    game["size"] = rom.size();
    game["sha256"] = QString::fromLatin1(QCryptographicHash::hash(rom, QCryptographicHash::Sha256).toHex());

    if (!package) {
        writeFile(site + "/" + folder + id + ".v32", rom);
        game["rom"] = folder + id + ".v32";
        return game;
    }
    // The package describes itself, as an author's package would.
    const QJsonObject metadata{{"title", game["title"]},
                               {"description", game["description"]},
                               {"author", game["author"]},
                               {"version", game["version"]},
                               {"release_date", "2026-12-16"},
                               {"license", "CC BY 4.0"},
                               {"genre", game["genre"]},
                               {"cover", "artwork/cover.png"},
                               {"screenshots", QJsonArray{"artwork/screenshot-1.png"}}};
    const QByteArray zip = makeZip({{id + ".v32", rom},
                                    {"metadata.json", QJsonDocument(metadata).toJson()},
                                    {"artwork/cover.png", png(cover)},
                                    {"artwork/screenshot-1.png", png(pictures.last())}});
    writeFile(site + "/" + folder + id + ".zip", zip);
    game["download"] = folder + id + ".zip";
    game["download_size"] = zip.size();
    return game;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: sitegen <games.json> <cartridge folder> <site folder>");
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) fail("cannot read " + source.fileName());
    const QString site = QString::fromLocal8Bit(argv[3]);
    QJsonArray games;
    for (const QJsonValue& game : QJsonDocument::fromJson(source.readAll()).object()["games"].toArray())
        games.append(publish(game.toObject(), QString::fromLocal8Bit(argv[2]), site));
    if (!writeFile(site + "/catalog.json", QJsonDocument(QJsonObject{{"games", games}}).toJson()))
        fail("cannot write the catalog");
    return 0;
}
