// The artwork cache against a real web server (nginx on loopback): one fetch per address at a
// time, the disk copy shown first and replaced only by a different picture, and failed fetches
// that change nothing. The memory cache lives for the whole process, so every test uses addresses
// of its own (each server has its own port).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "catalog/images.h"
#include "tests/catalog/event_loop.h"
#include "tests/catalog/qt_print.h"
#include "tests/catalog/test_pictures.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::ColorOf;
using testing_support::NginxServer;
using testing_support::Png;
using testing_support::ReadFile;
using testing_support::RunEventsUntil;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// A view that counts how often it is drawn.
class CountingView : public QWidget {
  public:
    int Paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

// Served from the site folder. Paths under "missing/" answer 404 and those under "other/" 203, both
// with a picture as the body, so only the status can refuse them; "slow/" paths trickle out one
// byte a second.
const std::string ServerDirectives = "location /missing/ { error_page 404 /blue.png; }\n"
                                     "location /other/ { error_page 404 =203 /blue.png; }\n"
                                     "location /slow/ { limit_rate 1; }";

class ArtworkCache : public ::testing::Test {
  protected:
    void SetUp() override {
        VLTImages::useClock([this] { return Now; });
        // The disk cache follows the user's cache folder.
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(CacheHome.Path().string()));
        std::filesystem::create_directories(Site.Path() / "slow");
        WriteFile(Site.File("blue.png"), Blue);
        WriteFile(Site.File("slow/blue.png"), Blue);
        WriteFile(Site.File("text.png"), "not a picture");
        View.resize(40, 40);
        View.show();
        ASSERT_TRUE(RunEventsUntil([&] { return View.Paints > 0; }));
        View.Paints = 0;
    }

    void TearDown() override {
        VLTImages::useClock([] { return std::chrono::steady_clock::now(); });
    }

    QString Url(const std::string& path) const { return QString::fromStdString(Server.Url(path)); }
    std::string DiskCopy(const QString& url) const {
        return ReadFile(VLTImages::diskPath(url).toStdString());
    }
    void SetDiskCopy(const QString& url, const std::string& bytes) {
        WriteFile(VLTImages::diskPath(url).toStdString(), bytes);
    }
    // Completed requests for `path` in the server's log.
    int Gets(const std::string& path) const {
        int count = 0;
        for (const std::string& line : Server.Requests())
            count += line.rfind("GET /" + path + " ", 0) == 0;
        return count;
    }
    bool ShowsColor(const QString& url, const QColor& color, QWidget* view) {
        return RunEventsUntil([&] { return ColorOf(VLTImages::image(url, view)) == color; });
    }

    const std::string Red = Png(Qt::red);
    const std::string Blue = Png(Qt::blue);
    TemporaryFolder CacheHome;
    TemporaryFolder Site;
    NginxServer Server{Site.Path().string(), ServerDirectives};
    CountingView View;
    std::chrono::steady_clock::time_point Now{}; // the cache's clock
};

TEST_F(ArtworkCache, FirstRequestFetchesOnceThenMemoryServesAndTheViewRedraws) {
    const QString url = Url("blue.png");
    EXPECT_TRUE(VLTImages::image(url, &View).isNull());
    EXPECT_TRUE(VLTImages::image(url, &View).isNull());
    // Asked on every pass while the fetch is in flight, as drawing does.
    ASSERT_TRUE(ShowsColor(url, Qt::blue, &View));
    EXPECT_TRUE(RunEventsUntil([&] { return View.Paints > 0; }));
    EXPECT_EQ(Gets("blue.png"), 1);
    EXPECT_EQ(DiskCopy(url), Blue);
}

TEST_F(ArtworkCache, DiskCopyIsShownBeforeTheFetchCompletes) {
    const QString url = Url("slow/blue.png");
    SetDiskCopy(url, Red);
    ASSERT_TRUE(ShowsColor(url, Qt::red, &View));
    EXPECT_TRUE(RunEventsUntil([&] { return View.Paints > 0; }));
    EXPECT_EQ(Gets("slow/blue.png"), 0);
}

TEST_F(ArtworkCache, DifferentServerBytesReplaceTheDiskCopy) {
    const QString url = Url("blue.png");
    SetDiskCopy(url, Red);
    // The disk copy may be seen first; the server's picture follows.
    ASSERT_TRUE(ShowsColor(url, Qt::blue, &View));
    EXPECT_EQ(DiskCopy(url), Blue);
}

// Error statuses (one with a picture as its body) and bodies that are no picture change neither
// cache, and the address is not fetched again, however often drawing asks, until a minute has
// passed on the cache's clock.
TEST_F(ArtworkCache, FailedFetchesChangeNothingAndAreRetriedOnlyAfterAMinute) {
    const struct {
        const char* path;
        const char* diskCopy; // null for none
    } cases[] = {
        {"gone.png", nullptr},
        {"missing/a.png", nullptr},
        {"other/a.png", nullptr},
        {"text.png", nullptr},
        {"missing/b.png", "not a picture either"},
        {"text.png?again", "not a picture either"},
    };
    for (const auto& c : cases) {
        const QString url = Url(c.path);
        if (c.diskCopy) SetDiskCopy(url, c.diskCopy);
        bool alwaysNull = true;
        // Asked on every pass, as a catalog redrawing for a running download does.
        const auto fetchedMoreThan = [&](int times, int waitMs) {
            return RunEventsUntil(
                [&] {
                    alwaysNull = alwaysNull && VLTImages::image(url, &View).isNull();
                    return Gets(c.path) > times;
                },
                waitMs);
        };
        EXPECT_TRUE(fetchedMoreThan(0, 20'000)) << c.path;
        EXPECT_FALSE(fetchedMoreThan(1, 500)) << c.path;
        Now += VLTImages::RetryAfter - std::chrono::seconds(1);
        EXPECT_FALSE(fetchedMoreThan(1, 300)) << c.path;
        Now += std::chrono::seconds(2);
        EXPECT_TRUE(fetchedMoreThan(1, 20'000)) << c.path;
        EXPECT_TRUE(alwaysNull) << c.path;
        const QString file = VLTImages::diskPath(url);
        if (c.diskCopy)
            EXPECT_EQ(DiskCopy(url), c.diskCopy) << c.path;
        else
            EXPECT_FALSE(QFileInfo::exists(file)) << c.path;
    }
    EXPECT_EQ(View.Paints, 0);
}

// A disk copy that decodes stays in memory when the fetch then fails, and is not fetched again.
TEST_F(ArtworkCache, ADecodableDiskCopyOutlivesAFailedFetch) {
    const QString url = Url("missing/kept.png");
    SetDiskCopy(url, Red);
    ASSERT_TRUE(ShowsColor(url, Qt::red, &View));
    ASSERT_TRUE(RunEventsUntil([&] { return Gets("missing/kept.png") == 1; }));
    EXPECT_FALSE(RunEventsUntil(
        [&] {
            return ColorOf(VLTImages::image(url, &View)) != QColor(Qt::red) || Gets("missing/kept.png") > 1;
        },
        500));
    EXPECT_EQ(DiskCopy(url), Red);
}

// The server's bytes equal to the disk copy: the file is not written again and the view is not
// drawn again for it.
TEST_F(ArtworkCache, ServerBytesEqualToTheDiskCopyChangeNothing) {
    const QString url = Url("blue.png?same");
    SetDiskCopy(url, Blue);
    const std::string file = VLTImages::diskPath(url).toStdString();
    // Reading the copy marks it as recently used (its time changes); writing it again would
    // replace the file.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto written = inode();
    ASSERT_TRUE(ShowsColor(url, Qt::blue, &View));
    ASSERT_TRUE(RunEventsUntil([&] { return View.Paints > 0; }));
    ASSERT_TRUE(RunEventsUntil([&] { return Gets("blue.png?same") == 1; }));
    const int paints = View.Paints;
    RunEventsUntil([] { return false; }, 500); // the fetch's answer arrives meanwhile
    EXPECT_EQ(View.Paints, paints);
    EXPECT_EQ(inode(), written);
}

TEST_F(ArtworkCache, DiskFilesAreNamedByTheAddressDigest) {
    // The first 12 bytes of the SHA-256 of "abc".
    const QString folder = QString::fromStdString(CacheHome.File("Veltrano/images"));
    EXPECT_EQ(VLTImages::diskPath("abc"), folder + "/ba7816bf8f01cfea414140de");
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Addresses that differ only in letter case are different files on a case-sensitive server.
    WriteFile(Site.File("Case.png"), Red);
    WriteFile(Site.File("case.png"), Blue);
    const QString upper = Url("Case.png");
    const QString lower = Url("case.png");
    EXPECT_NE(VLTImages::diskPath(upper), VLTImages::diskPath(lower));
    ASSERT_TRUE(ShowsColor(upper, Qt::red, &View));
    ASSERT_TRUE(ShowsColor(lower, Qt::blue, &View));
    EXPECT_EQ(DiskCopy(upper), Red);
    EXPECT_EQ(DiskCopy(lower), Blue);
}

// A view closed before its picture arrives is not redrawn; the picture still reaches memory.
TEST_F(ArtworkCache, AViewClosedMeanwhileIsLeftAlone) {
    const QString url = Url("blue.png?closed");
    auto* view = new CountingView;
    EXPECT_TRUE(VLTImages::image(url, view).isNull());
    delete view;
    EXPECT_TRUE(ShowsColor(url, Qt::blue, nullptr));
}

} // namespace

// The disk copies are bounded: the least recently used go first, and showing a copy counts as a use.
TEST_F(ArtworkCache, DiskCopiesAreTrimmedLeastRecentlyUsedFirst) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths.append(VLTImages::diskPath("picture-" + QString::number(i)));
        WriteFile(paths.back().toStdString(), std::string(1000, 'x'));
        QFile file(paths.back());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    VLTImages::trimDisk(2500);
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_FALSE(QFile::exists(paths[1]));
    EXPECT_TRUE(QFile::exists(paths[2]));
    EXPECT_TRUE(QFile::exists(paths[3]));

    // The older of the two is shown from disk (its address answers nothing), so it is now the newer.
    const QString url = Url("missing.png?used");
    WriteFile(VLTImages::diskPath(url).toStdString(), Red);
    QFile old(VLTImages::diskPath(url));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(start, QFileDevice::FileModificationTime));
    old.close();
    ASSERT_TRUE(ShowsColor(url, Qt::red, &View));
    VLTImages::trimDisk(static_cast<qint64>(Red.size()) + 1000);
    EXPECT_TRUE(QFile::exists(VLTImages::diskPath(url)));
    EXPECT_TRUE(QFile::exists(paths[3]));
    EXPECT_FALSE(QFile::exists(paths[2]));
}
