// Game downloads from a real web server: where a transfer starts, what the server's answer does to
// the partial file, the digest check of bare cartridges and packages, and installing in place of
// an earlier version.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <filesystem>

#include "catalog/images.h"
#include "catalog/library.h"
#include "libretro/zip_reader.h"
#include "tests/catalog/download_fixture.h"
#include "tests/catalog/event_loop.h"
#include "tests/catalog/qt_print.h"
#include "tests/catalog/test_pictures.h"

namespace testing_support {
namespace {

using Lines = std::vector<std::string>;

TEST_F(DownloadTest, FreshDownloadInstallsTheCartridgeAndItsDigest) {
    Serve();
    const VLTGame game = BareGame();
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.finishCount, 1);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests(), Lines{"GET /cart.v32 200 -"});
    EXPECT_EQ(Rom(game), Contents(Cartridge));
    EXPECT_EQ(Part(game), "(none)");
    EXPECT_EQ(VLTLibrary::readSha(game), game.sha256);
    EXPECT_TRUE(VLTLibrary::isInstalled(game));
    EXPECT_FALSE(VLTLibrary::hasUpdate(game));
    // The first block reports at once, the check reports once more, with everything counted.
    ASSERT_GE(outcome.reports.size(), 2u);
    EXPECT_GT(outcome.reports.front().done, 0);
    EXPECT_FALSE(outcome.reports.front().checking);
    EXPECT_TRUE(outcome.reports.back().checking);
    EXPECT_EQ(outcome.reports.back().done, game.downloadSize);
}

TEST_F(DownloadTest, PartialFileDecidesWhereTheTransferStarts) {
    const std::string half = Cartridge.substr(0, 400000);
    struct Case {
        const char* name;
        std::string part;
        qint64 downloadSize; // -1: the real size
        Lines requests;
    };
    const Case cases[] = {
        {"none", "", -1, {"GET /cart.v32 200 -"}},
        {"half", half, -1, {"GET /cart.v32 206 bytes=400000-"}},
        {"complete: checked without asking the server", Cartridge, -1, {}},
        {"longer than the download: deleted", Cartridge + "extra", -1, {"GET /cart.v32 200 -"}},
        {"download size unknown (0)", half, 0, {"GET /cart.v32 200 -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(); // a fresh access log
        VLTGame game = BareGame();
        if (c.downloadSize >= 0) game.downloadSize = c.downloadSize;
        VLTLibrary::remove(game);
        if (!c.part.empty()) WritePart(game, c.part);
        const Outcome outcome = Download(game);
        EXPECT_EQ(outcome.message, std::nullopt);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(Rom(game), Contents(Cartridge));
        EXPECT_EQ(Part(game), "(none)");
    }
}

TEST_F(DownloadTest, ServerThatIgnoresTheRangeRestartsTheFileFromTheStart) {
    Serve("max_ranges 0;");
    const VLTGame game = BareGame();
    // Bytes that are not the start of the cartridge: kept, they would damage the result.
    WritePart(game, std::string(1000, 'x'));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests(), Lines{"GET /cart.v32 200 bytes=1000-"});
    EXPECT_EQ(Rom(game), Contents(Cartridge));
    // The whole file counts from zero again, not on top of what was there.
    EXPECT_EQ(outcome.reports.back().done, game.downloadSize);
}

TEST_F(DownloadTest, RedirectIsFollowedAndTheRangeGoesWithIt) {
    Serve("location = /moved.v32 { return 302 /cart.v32; }");
    VLTGame game = BareGame();
    game.downloadUrl = QString::fromStdString(Server->Url("moved.v32"));
    WritePart(game, Cartridge.substr(0, 1000));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests(), (Lines{"GET /moved.v32 302 bytes=1000-", "GET /cart.v32 206 bytes=1000-"}));
    EXPECT_EQ(Rom(game), Contents(Cartridge));
}

// A server that compresses whatever a client accepts: the body must still be the file's own bytes,
// or the range that resumes it would not continue what is on disk (nginx answers a compressed
// request in full, so the resume would be lost).
TEST_F(DownloadTest, BytesComeUncompressedFromAServerThatWouldCompress) {
    Serve("gzip on; gzip_types *; gzip_min_length 1;");
    const std::string probe = "curl -s -o /dev/null -D - -H 'Accept-Encoding: gzip' " +
                              Server->Url("cart.v32") + " | grep -qi '^Content-Encoding: gzip'";
    ASSERT_EQ(std::system(probe.c_str()), 0) << "nginx does not compress here, so the test shows nothing";
    const VLTGame game = BareGame();
    WritePart(game, Cartridge.substr(0, 1000));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests().back(), "GET /cart.v32 206 bytes=1000-");
    EXPECT_EQ(Rom(game), Contents(Cartridge));
}

// A 206 answer to a request without a range (no partial file): its body starts the file.
TEST_F(DownloadTest, PartialContentWithoutAPartialFileStartsIt) {
    const std::string body = "a cartridge served as partial content";
    Serve("location = /odd.v32 { default_type application/octet-stream; return 206 '" + body + "'; }");
    const VLTGame game = GameAt(Server->Url("odd.v32"), false, body, qint64(body.size()));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests(), Lines{"GET /odd.v32 206 -"});
    EXPECT_EQ(Rom(game), Contents(body));
}

// A partial file that cannot be written (here a folder stands in its place, which stops root too).
TEST_F(DownloadTest, PartialFileThatCannotBeWrittenFinishesWithCouldNotSave) {
    Serve();
    const VLTGame game = BareGame();
    WritePart(game, "");
    std::filesystem::remove(VLTLibrary::partPath(game).toStdString());
    std::filesystem::create_directory(VLTLibrary::partPath(game).toStdString());
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.finishCount, 1);
    EXPECT_EQ(outcome.message, QString("could not save the game"));
    EXPECT_EQ(Rom(game), "(none)");
    EXPECT_FALSE(VLTLibrary::isInstalled(game));
}

TEST_F(DownloadTest, StatusOtherThan200Or206FinishesWithItAndKeepsThePartialFile) {
    Serve("location /gone { return 404; }  location /broken { return 500; }");
    for (const auto& [path, message] : {std::pair{"gone/cart.v32", "the server answered 404"},
                                        std::pair{"broken/cart.v32", "the server answered 500"}}) {
        VLTGame game = BareGame();
        game.downloadUrl = QString::fromStdString(Server->Url(path));
        WritePart(game, "held");
        const Outcome outcome = Download(game);
        EXPECT_EQ(outcome.finishCount, 1);
        EXPECT_EQ(outcome.message, QString(message));
        EXPECT_EQ(Part(game), Contents("held"));
        EXPECT_EQ(Rom(game), "(none)");
    }
}

TEST_F(DownloadTest, DigestMismatchDeletesThePartialFileAndInstallsNothing) {
    Serve();
    VLTGame game = BareGame();
    game.sha256 = Sha256("another cartridge");
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, QString("the downloaded file is damaged, please try again"));
    EXPECT_EQ(Part(game), "(none)");
    EXPECT_EQ(Rom(game), "(none)");
    EXPECT_FALSE(VLTLibrary::isInstalled(game));
}

TEST_F(DownloadTest, PackageIsCheckedByItsCartridgeAndInstalledWhole) {
    Serve();
    const VLTGame game = ZippedGame();
    ASSERT_NE(Sha256(Package), Sha256(InnerCartridge));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Requests(), Lines{"GET /package.zip 200 -"});
    EXPECT_TRUE(VLTLibrary::romPath(game).endsWith("star-catcher.v32.zip"));
    EXPECT_EQ(Rom(game), Contents(Package));
    EXPECT_TRUE(VLTLibrary::isInstalled(game));

    // Digest of the package file itself is not what counts.
    VLTLibrary::remove(game);
    VLTGame byPackageDigest = game;
    byPackageDigest.sha256 = Sha256(Package);
    EXPECT_EQ(Download(byPackageDigest).message, QString("the downloaded file is damaged, please try again"));
}

TEST_F(DownloadTest, PackageTheReaderCannotUseFinishesWithTheReadersTextAndIsDeleted) {
    Serve();
    // A bare cartridge published as a package.
    const VLTGame game =
        GameAt(Server->Url("cart.v32"), true, Cartridge, static_cast<qint64>(Cartridge.size()));
    std::vector<uint8_t> ignored;
    std::string readerText;
    ASSERT_FALSE(ReadRomFromZip(Site.File("cart.v32"), ignored, readerText));
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.message, QString::fromStdString(readerText));
    EXPECT_EQ(Part(game), "(none)");
    EXPECT_EQ(Rom(game), "(none)");
}

TEST_F(DownloadTest, UpdateKeepsTheOldCartridgeUntilTheNewOneIsChecked) {
    Serve();
    const VLTGame game = BareGame();
    VLTGame previous = game;
    previous.sha256 = Sha256("version one");
    WriteFile(VLTLibrary::romPath(game).toStdString(), "version one");
    ASSERT_TRUE(VLTLibrary::markInstalled(previous));
    ASSERT_TRUE(VLTLibrary::hasUpdate(game));

    // A damaged update leaves the installed version as it was.
    VLTGame damaged = game;
    damaged.sha256 = Sha256("something else");
    EXPECT_EQ(Download(damaged).message, QString("the downloaded file is damaged, please try again"));
    EXPECT_EQ(Rom(game), Contents("version one"));
    EXPECT_TRUE(VLTLibrary::hasUpdate(game));

    int reportsWhileTransferring = 0;
    const Outcome outcome = Download(game, VLTDownload::DefaultIdleTimeout, [&](const VLTDownload& download) {
        if (download.checking()) return;
        ++reportsWhileTransferring;
        EXPECT_EQ(Rom(game), Contents("version one"));
        EXPECT_EQ(VLTLibrary::readSha(game), previous.sha256);
    });
    EXPECT_GT(reportsWhileTransferring, 0);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Rom(game), Contents(Cartridge));
    EXPECT_EQ(VLTLibrary::readSha(game), game.sha256);
    EXPECT_FALSE(VLTLibrary::hasUpdate(game));
}

TEST_F(DownloadTest, CheckedFileThatCannotBeInstalledStaysForTheNextAttempt) {
    Serve();
    const VLTGame game = BareGame();
    // A folder in the way of the cartridge, then of the digest file.
    for (const QString& blocked : {VLTLibrary::romPath(game), VLTLibrary::shaPath(game)}) {
        SCOPED_TRACE(blocked.toStdString());
        VLTLibrary::remove(game);
        ASSERT_TRUE(std::filesystem::create_directories(blocked.toStdString() + "/in-the-way"));
        WritePart(game, Cartridge);
        const Outcome outcome = Download(game);
        EXPECT_EQ(outcome.message, QString("could not save the game"));
        EXPECT_FALSE(VLTLibrary::isInstalled(game));
        if (blocked == VLTLibrary::romPath(game)) {
            EXPECT_EQ(Part(game), Contents(Cartridge));
        }
        std::filesystem::remove_all(blocked.toStdString());
    }
}

// Two long checks (large games whose partial files are complete, so the check starts at once) must
// not hold the pictures back: the global pool keeps its threads for them. It gets two threads here,
// as on a two-core machine, where the checks used to take both.
TEST_F(DownloadTest, PicturesKeepLoadingWhileTwoGamesAreChecked) {
    TemporaryFolder cacheHome;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cacheHome.Path().string()));
    WriteFile(Site.File("cover.png"), Png(Qt::blue));
    Serve();
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(2);

    int finished = 0;
    std::vector<std::unique_ptr<VLTDownload>> downloads;
    for (const char* id : {"large-one", "large-two"}) {
        VLTGame game = GameAt(Server->Url(std::string(id) + ".v32"), false, "", 256 << 20);
        game.gameId = id;
        // Sparse: quick to make, yet every byte is read and hashed.
        WritePart(game, "");
        std::filesystem::resize_file(VLTLibrary::partPath(game).toStdString(), 256 << 20);
        downloads.push_back(std::make_unique<VLTDownload>(
            game, [] {}, [&](std::optional<QString>) { ++finished; }));
        downloads.back()->start();
        ASSERT_TRUE(downloads.back()->checking());
    }
    const QString cover = QString::fromStdString(Server->Url("cover.png"));
    EXPECT_TRUE(
        RunEventsUntil([&] { return !VLTImages::image(cover, nullptr).isNull() || finished == 2; }, 60'000));
    EXPECT_EQ(finished, 0) << "the picture waited for the checks";
    EXPECT_TRUE(RunEventsUntil([&] { return finished == 2; }, 120'000));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

} // namespace
} // namespace testing_support
