// The website: files of the site folder with validators and byte ranges, nothing outside it,
// generated game pages and the phone page.
#include "tests/server/hub_test.h"

#include <QFile>
#include <QProcess>
#include <filesystem>

using namespace hub_test;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

namespace {

// A small site: a catalog of one game whose texts try to inject markup, a file to take ranges
// of, a static page for the game that the generated one must win over, and a link that leads
// out of the folder.
class SiteTest : public testing::Test {
  protected:
    // Member initializers run before this body, so Hub is already serving the Site folder while
    // the files below are written into it; the tests that add or remove files later rely on the
    // hub looking them up per request.
    SiteTest() {
        namespace fs = std::filesystem;
        // Data holds 100,000 letters stepping by 7 through the alphabet: i=0 gives 'a', i=1 gives
        // 'h', i=4 gives 28 mod 26 = 2, so 'c'; neighbouring bytes differ, so a range off by one
        // gives a different body.
        for (int i = 0; i < 100'000; ++i)
            Data += char('a' + (i * 7) % 26);
        const std::string root = Site.Path().string();
        fs::create_directories(Site.Path() / "games/star/shots");
        fs::create_directories(Site.Path() / "docs");
        // The title and author carry markup characters and the second screenshot is a javascript:
        // address; the game-page test expects the first two escaped and the last one left out.
        WriteFile(Site.File("catalog.json"),
                  R"J({"games":[{"id":"star","title":"Star <script>alert(1)</script>","author":"Ada & co",)J"
                  R"J("sha256":"0000000000000000000000000000000000000000000000000000000000000000",)J"
                  R"J("description":"Line one\nline two",)J"
                  R"J("screenshots":["games/star/shots/1.png","javascript:alert(1)"]}]})J");
        // data.bin is the file the range and HEAD tests read, exactly Data.size() = 100,000 bytes
        // long.
        WriteFile(Site.File("data.bin"), Data);
        WriteFile(Site.File("games/star/index.html"), "static page");
        WriteFile(Site.File("docs/index.html"), "<p>docs</p>");
        // secret.txt lives outside the site, and the two links below reach it from inside, one to
        // the file and one to its folder; the traversal test expects 404 for both.
        WriteFile(Outside.File("secret.txt"), "secret");
        fs::create_symlink(Outside.File("secret.txt"), Site.Path() / "leak.txt");
        fs::create_symlink(Outside.Path(), Site.Path() / "elsewhere");
        // The phone page lives in its own folder, named to the hub with --pad-page, so removing it
        // leaves the site untouched.
        WriteFile(Pad.File("pad.html"), "<title>pad</title>");
    }

    // curl, as a user's tool sees the answer: status, headers and body.
    HubServer::Answer curl(const QStringList& arguments, const QString& path) {
        // -s silences progress, -i puts the status line and headers before the body, and
        // --path-as-is keeps ".." and encoded segments as written so they reach the hub unchanged.
        QProcess process;
        process.start("curl",
                      QStringList{"-s", "-i", "--path-as-is"} + arguments + QStringList{Hub->base() + path});
        EXPECT_TRUE(process.waitForFinished(30'000));
        const QByteArray output = process.readAllStandardOutput();
        // With a status line such as "HTTP/1.1 206 Partial Content", bytes 9 to 11 hold the code;
        // the headers end at the first blank line and the body follows it.
        const qsizetype end = output.indexOf("\r\n\r\n");
        return {output.mid(9, 3).toInt(), output.left(end), output.mid(end + 4)};
    }

    std::string Data;
    TemporaryFolder Site, Outside, Pad;
    std::unique_ptr<HubServer> Hub =
        std::make_unique<HubServer>(QString::fromStdString(Site.Path().string()),
                                    QStringList{"--pad-page", QString::fromStdString(Pad.File("pad.html"))});
};

} // namespace

// Worked cases: "-5" means the last five bytes, 99995-99999; "99995-200000" has its end cut to
// 99999; a start at or past 100,000, a reversed range or two ranges give the whole file with 200
// and no Content-Range.
TEST_F(SiteTest, RangesAnswerTheAskedBytesAndAStartPastTheEndGetsTheWholeFile) {
    const QByteArray data = QByteArray::fromStdString(Data);
    struct Case {
        const char* range;
        int status;
        QByteArray body, contentRange;
    };
    const Case cases[] = {
        {"10-19", 206, data.mid(10, 10), "bytes 10-19/100000"},
        {"99990-", 206, data.mid(99990), "bytes 99990-99999/100000"},
        {"99995-200000", 206, data.mid(99995), "bytes 99995-99999/100000"},
        {"-5", 206, data.right(5), "bytes 99995-99999/100000"},
        {"100000-", 200, data, ""}, // a partial file as long as the whole: start over
        {"150000-", 200, data, ""},
        {"0-1,5-6", 200, data, ""},
        {"20-10", 200, data, ""},
    };
    for (const Case& test : cases) {
        const HubServer::Answer answer = curl({"-r", test.range}, "veltrano/data.bin");
        EXPECT_EQ(answer.status, test.status) << test.range;
        EXPECT_EQ(answer.body, test.body) << test.range;
        EXPECT_EQ(headerOf(answer, "Content-Range"), test.contentRange) << test.range;
        // Content-Length must match the body in every case, partial or whole.
        EXPECT_EQ(headerOf(answer, "Content-Length").toLongLong(), test.body.size()) << test.range;
    }
}

TEST_F(SiteTest, FilesCarryValidatorsAndTypesAndAnswerConditionalRequests) {
    const HubServer::Answer answer = curl({}, "veltrano/catalog.json");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(headerOf(answer, "Content-Type"), "application/json");
    // Both validators are sent back below; each must give 304 Not Modified on its own.
    const QByteArray etag = headerOf(answer, "ETag");
    const QByteArray modified = headerOf(answer, "Last-Modified");
    ASSERT_FALSE(etag.isEmpty());
    ASSERT_FALSE(modified.isEmpty());
    EXPECT_EQ(curl({"-H", "If-None-Match: " + etag}, "veltrano/catalog.json").status, 304);
    EXPECT_EQ(curl({"-H", "If-Modified-Since: " + modified}, "veltrano/catalog.json").status, 304);
    // A range for another version of the file gives the whole current one.
    const HubServer::Answer stale = curl({"-r", "0-9", "-H", "If-Range: \"old\""}, "veltrano/data.bin");
    EXPECT_EQ(stale.status, 200);
    EXPECT_EQ(stale.body.size(), 100'000);
    // If-Range with the file's current ETag keeps the range, so the answer is partial.
    EXPECT_EQ(curl({"-r", "0-9", "-H", "If-Range: " + etag}, "veltrano/catalog.json").status, 206);

    // -I sends HEAD: no body comes back, yet Content-Length still gives the full size.
    const HubServer::Answer head = curl({"-I"}, "veltrano/data.bin");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(headerOf(head, "Content-Length"), "100000");
    EXPECT_EQ(curl({}, "veltrano/docs/").body, "<p>docs</p>");
    // A folder asked for without its final slash is redirected rather than served.
    EXPECT_EQ(curl({}, "veltrano/docs").status, 301);
    EXPECT_EQ(curl({"-X", "POST"}, "veltrano/data.bin").status, 405);
}

TEST_F(SiteTest, NothingOutsideTheSiteFolderCanBeReached) {
    // Each path tries to leave the folder another way: literal "..", percent-encoded dots and
    // slashes, the two links and an encoded NUL byte; every one must give 404 and no content from
    // outside.
    for (const char* path :
         {"veltrano/../CMakeLists.txt", "veltrano/%2e%2e/%2e%2e/etc/passwd",
          "veltrano/docs/..%2f..%2fcatalog.json", "veltrano/leak.txt", "veltrano/elsewhere/secret.txt",
          "veltrano/%2e%2e%2f%2e%2e%2fetc%2fpasswd", "veltrano/docs/%00.html"}) {
        const HubServer::Answer answer = curl({}, path);
        EXPECT_EQ(answer.status, 404) << path;
        EXPECT_FALSE(answer.body.contains("secret")) << path;
        EXPECT_FALSE(answer.body.contains("root:")) << path;
    }
}

TEST_F(SiteTest, GamePagesComeFromTheCatalogWithItsTextsEscaped) {
    const HubServer::Answer page = curl({}, "veltrano/games/star/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(headerOf(page, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_FALSE(page.body.contains("static page"));
    EXPECT_TRUE(page.body.contains("Star &lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(page.body.contains("<script>"));
    EXPECT_TRUE(page.body.contains("Ada &amp; co"));
    // The catalog's relative screenshot path comes out as an absolute address under /veltrano/.
    EXPECT_TRUE(page.body.contains("src=\"/veltrano/games/star/shots/1.png\""));
    EXPECT_FALSE(page.body.contains("src=\"javascript:"));
    EXPECT_FALSE(headerOf(page, "Content-Security-Policy").isEmpty());
    EXPECT_EQ(curl({}, "veltrano/games/star").status, 301);
    // A game that is not in the catalog has no generated page; the site's own files still show.
    EXPECT_EQ(curl({}, "veltrano/games/other/").status, 404);
    // The front page lists the games, escaped too, unless the site has an index.html of its own.
    const HubServer::Answer front = curl({}, "veltrano/");
    EXPECT_TRUE(front.body.contains("href=\"/veltrano/games/star/\""));
    EXPECT_FALSE(front.body.contains("<script>"));
    // Written after the hub started, the site's own index.html wins at the very next request.
    WriteFile(Site.File("index.html"), "our own front page");
    EXPECT_EQ(curl({}, "veltrano/").body, "our own front page");
}

TEST_F(SiteTest, ThePhonePageIsServedWhenItExists) {
    const HubServer::Answer pad = curl({}, "veltrano/pad/");
    EXPECT_EQ(pad.status, 200);
    EXPECT_EQ(pad.body, "<title>pad</title>");
    EXPECT_EQ(headerOf(pad, "Content-Type"), "text/html; charset=utf-8");
    // Once the file is gone the same address gives 404, so the phone page is read anew for each
    // request.
    QFile::remove(QString::fromStdString(Pad.File("pad.html")));
    EXPECT_EQ(curl({}, "veltrano/pad/").status, 404);
}

TEST_F(SiteTest, MalformedAndOversizedRequestsAreRefused) {
    EXPECT_EQ(curl({"-H", "X-Big: " + QString(20'000, 'x')}, "veltrano/catalog.json").status, 431);
    // A chunked body is refused with 411, so a body here must come with a Content-Length.
    const HubServer::Answer chunked =
        curl({"-X", "POST", "-H", "Transfer-Encoding: chunked", "-d", "x"}, "api/veltrano/events");
    EXPECT_EQ(chunked.status, 411);
    // A 70,000-byte body is refused as too large.
    EXPECT_EQ(Hub->request("POST", "/api/veltrano/events", QByteArray(70'000, ' ')).status, 413);
}
