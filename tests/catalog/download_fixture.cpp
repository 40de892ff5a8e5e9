/*
 * Builds the shared world for the download tests: two random cartridges, a package zipped around
 * the smaller one, a served site folder and a support folder set in the configuration. Serve
 * starts nginx over the site, and BareGame, ZippedGame and GameAt describe games served from it,
 * so Serve must run before the first two. Download drives one VLTDownload through the event loop
 * and records every progress and finish call into an Outcome. The helpers Contents, FileContents,
 * Sha256 and RandomBytes turn bytes into short comparable texts with QCryptographicHash,
 * independently of the download's own digest code.
 */
#include "tests/catalog/download_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdlib>
#include <random>

#include "catalog/library.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/configure.h"

namespace testing_support {

// Fixed seeds give both cartridges the same bytes on every run: 1,048,699 and 200,000 bytes.
DownloadTest::DownloadTest()
    : Cartridge(RandomBytes((1 << 20) + 123, 1)), InnerCartridge(RandomBytes(200000, 2)) {
    // Points the configuration's support folder at the temporary folder, so partial files and
    // installed cartridges land there.
    Configure([&](VLTConfiguration& c) { c.support = QString::fromStdString(Support.Path().string()); });
    WriteFile(Site.File("cart.v32"), Cartridge);
    // The cartridge is not the first entry, so the reader has to look for it.
    std::filesystem::create_directory(Site.Path() / "package");
    WriteFile(Site.File("package/readme.txt"), std::string(5000, 'r'));
    WriteFile(Site.File("package/game.v32"), InnerCartridge);
    // Entries are added in order, readme.txt first; -X leaves out extra file attributes.
    const std::string zip =
        "cd '" + Site.File("package") + "' && zip -q -X ../package.zip readme.txt game.v32";
    // Without the zip tool the package cannot exist, so construction fails instead of tests
    // running without it.
    if (std::system(zip.c_str()) != 0) throw std::runtime_error("zip failed (is Info-ZIP installed?)");
    Package = ReadFile(Site.File("package.zip"));
}

DownloadTest::~DownloadTest() {
    // A check may still run for a cancelled download; it must not outlive the support folder.
    VLTDownload::waitForChecks();
}

void DownloadTest::Serve(const std::string& directives) {
    // Replacing the server starts a new one, which is why callers wanting a fresh access log call
    // Serve again.
    Server = std::make_unique<NginxServer>(Site.Path().string(), directives);
}

VLTGame DownloadTest::BareGame() const {
    return GameAt(Server->Url("cart.v32"), false, Cartridge, static_cast<qint64>(Cartridge.size()));
}

VLTGame DownloadTest::ZippedGame() const {
    return GameAt(Server->Url("package.zip"), true, InnerCartridge, static_cast<qint64>(Package.size()));
}

VLTGame DownloadTest::GameAt(const std::string& url, bool zipped, const std::string& cartridge,
                             qint64 downloadSize) const {
    VLTGame game;
    game.gameId = "star-catcher";
    // Catalogs may publish digests in either letter case.
    game.sha256 = Sha256(cartridge).toUpper();
    game.downloadUrl = QString::fromStdString(url);
    game.downloadSize = downloadSize;
    game.size = static_cast<qint64>(cartridge.size());
    game.zipped = zipped;
    return game;
}

DownloadTest::Outcome DownloadTest::Download(const VLTGame& game, std::chrono::milliseconds idleTimeout,
                                             const std::function<void(const VLTDownload&)>& onProgress) {
    // The progress callback needs the download it belongs to, but the download does not exist
    // until its constructor has taken the callbacks; the lambda therefore reads `current`,
    // captured by reference and set right after construction.
    Outcome outcome;
    const VLTDownload* current = nullptr;
    VLTDownload download(
        game,
        [&] {
            outcome.reports.push_back({current->done(), current->checking()});
            if (onProgress) onProgress(*current);
        },
        [&](std::optional<QString> message) {
            // Counted rather than flagged, so tests can check that a download finishes exactly
            // once.
            ++outcome.finishCount;
            outcome.message = std::move(message);
        },
        idleTimeout);
    // Must come before start(), since start() may report progress at once (a complete partial file
    // begins the check inside it).
    current = &download;
    download.start();
    // EXPECT rather than ASSERT: the outcome gathered so far is still returned when the wait runs
    // out.
    EXPECT_TRUE(RunEventsUntil([&] { return outcome.finishCount > 0; })) << "the download did not finish";
    return outcome;
}

std::string DownloadTest::Contents(const std::string& bytes) {
    // Only the first 16 hex digits, e.g. "300000 bytes, SHA-256 " plus 16 digits, enough to tell
    // contents apart in a failure message.
    return std::to_string(bytes.size()) + " bytes, SHA-256 " + Sha256(bytes).left(16).toStdString();
}

std::string DownloadTest::FileContents(const QString& path) {
    return QFile::exists(path) ? Contents(ReadFile(path.toStdString())) : "(none)";
}

void DownloadTest::WritePart(const VLTGame& game, const std::string& bytes) {
    WriteFile(VLTLibrary::partPath(game).toStdString(), bytes);
}

QString DownloadTest::Sha256(const std::string& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
}

std::string DownloadTest::RandomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

} // namespace testing_support
