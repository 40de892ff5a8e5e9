// The demo site the build makes: what the application shows out of the box, served by the hub.
#include "tests/server/hub_test.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QProcess>

using namespace hub_test;

namespace {

// Lower-case hex, the spelling compared with each game's sha256 field in the catalog.
QByteArray sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// An entry of a zip package as Info-ZIP's unzip reads it.
QByteArray unzipped(const QByteArray& zip, const QString& entry) {
    testing_support::TemporaryFolder folder;
    testing_support::WriteFile(folder.File("package.zip"), zip.toStdString());
    QProcess unzip;
    // "-p" makes unzip write the entry to standard output. If unzip fails or the entry is missing,
    // the result is empty and the comparisons below fail.
    unzip.start("unzip", {"-p", QString::fromStdString(folder.File("package.zip")), entry});
    unzip.waitForFinished(30'000);
    return unzip.readAllStandardOutput();
}

} // namespace

TEST(HubDemoSite, EveryGameDownloadsWithTheSizeAndDigestTheCatalogGives) {
    HubServer hub;
    const QJsonArray games = json(hub.request("GET", "/veltrano/catalog.json").body).value("games").toArray();
    ASSERT_EQ(games.size(), 3);
    int packages = 0;
    for (const QJsonValue& value : games) {
        const QJsonObject game = value.toObject();
        const QString id = game["id"].toString();
        // A game with a "download" field is served as a zip package whose length is download_size.
        // Any other game serves its bare rom, whose length is "size".
        const bool zipped = game.contains("download");
        const QByteArray file =
            hub.request("GET", "/veltrano/" + game[zipped ? "download" : "rom"].toString().toUtf8()).body;
        EXPECT_EQ(file.size(), game[zipped ? "download_size" : "size"].toInteger()) << id.toStdString();
        // Inside a package, the cartridge is the entry named after the game's id with the .v32
        // extension.
        const QByteArray cartridge = zipped ? unzipped(file, id + ".v32") : file;
        EXPECT_EQ(cartridge.size(), game["size"].toInteger()) << id.toStdString();
        EXPECT_EQ(sha(cartridge), game["sha256"].toString().toLatin1()) << id.toStdString();
        if (zipped) {
            ++packages;
            const QJsonObject metadata = json(unzipped(file, "metadata.json"));
            EXPECT_EQ(metadata["title"], game["title"]);
            // The cover named in the package's metadata must begin with the PNG signature.
            EXPECT_TRUE(unzipped(file, metadata["cover"].toString()).startsWith("\x89PNG"));
        }
        QJsonArray pictures = game["screenshots"].toArray();
        // The cover is checked along with the screenshots, each of which must be served as
        // image/png.
        pictures.append(game["cover"]);
        for (const QJsonValue& picture : pictures) {
            const HubServer::Answer answer = hub.request("GET", "/veltrano/" + picture.toString().toUtf8());
            EXPECT_EQ(headerOf(answer, "Content-Type"), "image/png") << picture.toString().toStdString();
        }
        EXPECT_EQ(hub.request("GET", "/veltrano/games/" + id.toUtf8() + "/").status, 200);
    }
    // With three games in the catalog, at least two come as zip packages.
    EXPECT_GE(packages, 2);
}
