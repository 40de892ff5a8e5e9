// The read-only web page sheet over a real main window, showing a real page that the hub serves:
// once the page has loaded nothing takes it anywhere else, embedded frames still load, the pad
// scrolls and closes it, and a screenshot shows the page under its banner.
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include "online/social.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/configure.h"
#include "tests/support/hub_server.h"
#include "websheet/web_page.h"
#include "websheet/web_sheet.h"

using testing_support::HubServer;
using testing_support::RunEventsUntil;

namespace {

// Drives the web page sheet through VLTSocial against a local HubServer. SetUp points the
// configuration's base at the hub, shows a real main window with a focusable label as its screen,
// and names the game 'sheet', whose page the hub serves under /veltrano/games/sheet/. Show opens
// the sheet and waits for the load; Eval and Settle let tests run scripts in the page and give it
// time to navigate. Requests counts the hub's logged requests for a path, showing whether a held
// navigation reached the network. TearDown closes any sheet still open and waits until none is
// current, so each test starts without one.
class WebSheetTest : public testing::Test {
  protected:
    void SetUp() override {
        Configure([&](VLTConfiguration& c) { c.base = hub.catalogBase(); });
        auto* screen = new QLabel("the catalog screen");
        // Strong focus lets the pad test check that the keyboard returns to this label once the
        // sheet closes.
        screen->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(screen);
        window.resize(1280, 720);
        window.show();
        // The sheet is shown over this window, so the window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        game.gameId = "sheet";
        game.title = "Sheet Test Game";
    }
    void TearDown() override {
        if (VLTWebSheet* sheet = VLTWebSheet::current()) sheet->close();
        RunEventsUntil([] { return VLTWebSheet::current() == nullptr; });
    }

    // Shows the sheet and waits for the page to finish loading.
    VLTWebSheet& Show() {
        VLTSocial::showPage(game, &window);
        VLTWebSheet* sheet = VLTWebSheet::current();
        // EXPECT rather than ASSERT, since ASSERT macros only compile in functions returning void.
        EXPECT_NE(sheet, nullptr);
        EXPECT_TRUE(RunEventsUntil([sheet] { return sheet->loaded(); }));
        return *sheet;
    }

    // The value of a script run in the shown page.
    static QVariant Eval(VLTWebSheet& sheet, const QString& script) {
        QVariant result;
        bool answered = false;
        // runJavaScript answers later through its callback, so events run until it has; the
        // scripts here end in 0 to return a plain value.
        sheet.web()->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            answered = true;
        });
        EXPECT_TRUE(RunEventsUntil([&] { return answered; })) << script.toStdString();
        return result;
    }

    // Lets the page act for a while, so a navigation that was going to happen would have.
    static void Settle(int ms = 1500) {
        QDeadlineTimer deadline(ms);
        // The condition turns true only once the time is up, so events run for the whole span.
        RunEventsUntil([&] { return deadline.hasExpired(); });
    }

    int Requests(const QString& path) {
        int count = 0;
        for (const QJsonValue& request : hub.requests())
            count += request.toObject().value("path").toString() == path;
        return count;
    }

    HubServer hub{QString(WEB_SHEET_SITE)};
    QMainWindow window;
    VLTGame game;
};

TEST_F(WebSheetTest, LinksFormsScriptsPopupsAndDownloadsLeaveThePage) {
    VLTWebSheet& sheet = Show();
    // The address before any attempt to leave, compared once the page has had time to act.
    const QUrl shown = sheet.web()->url();
    QList<QWebEngineDownloadRequest*> downloads;
    QObject::connect(sheet.web()->page()->profile(), &QWebEngineProfile::downloadRequested,
                     [&](QWebEngineDownloadRequest* download) { downloads << download; });

    Eval(sheet, "document.getElementById('link').click(); 0");
    Eval(sheet, "document.getElementById('form').submit(); 0");
    Eval(sheet, "location.href = 'other.html'; 0");
    Eval(sheet, "document.getElementById('popup').click(); window.open('other.html'); 0");
    Eval(sheet, "document.getElementById('download').click(); 0");
    // Gives each of the five attempts time to navigate or start a download before anything is
    // checked.
    Settle();

    EXPECT_EQ(sheet.web()->url(), shown);
    // An unchanged URL could still be a reloaded document; a script value that survives shows the
    // document itself stayed.
    EXPECT_EQ(Eval(sheet, "window.pageMark").toInt(), 42) << "the page was replaced";
    // The hub saw no request, so the navigations were stopped before loading anything.
    EXPECT_EQ(Requests("/veltrano/games/sheet/other.html"), 0);
    EXPECT_EQ(Requests("/veltrano/games/sheet/other.html?q=x"), 0);
    // Downloads may be requested, but each must end cancelled.
    for (QWebEngineDownloadRequest* download : downloads)
        EXPECT_EQ(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
    EXPECT_FALSE(QFileInfo::exists(sheet.web()->page()->profile()->downloadPath() + "/card.bin"));
    // Nothing but the sheet's own view exists: no window was opened for the popups.
    EXPECT_EQ(sheet.sheet()->findChildren<QWebEngineView*>().size(), 1);
}

TEST_F(WebSheetTest, AFailedFirstLoadLocksNothing) {
    // A port nothing listens on: the first load fails.
    QTcpServer closed;
    // Listening picks a free local port; closing it leaves a port nothing listens on.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nowhere(QString("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    QObject owner;
    // A page built directly, without a sheet, so the failed load can be watched on its own.
    VLTWebPage page(VLTWebProfile(&owner), &owner);
    std::optional<bool> finished;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { finished = ok; });
    page.load(nowhere);
    ASSERT_TRUE(RunEventsUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(*finished);
    // A failed load leaves the page unlocked.
    EXPECT_FALSE(page.loaded());

    // The page can still be loaded (the player's retry), and then it is locked in place.
    finished.reset();
    const QUrl pageUrl(hub.catalogBase() + "games/sheet/");
    page.load(pageUrl);
    ASSERT_TRUE(RunEventsUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(page.loaded());
    page.runJavaScript("location.href = 'other.html'");
    Settle();
    // After a successful load, the scripted navigation is held and the URL stays put.
    EXPECT_EQ(page.url(), pageUrl);
}

TEST_F(WebSheetTest, EmbeddedFrameLoadsAfterThePage) {
    VLTWebSheet& sheet = Show();
    // The frame's source is set only after the page has loaded, when the page's own navigations
    // are already held.
    Eval(sheet, "document.getElementById('frame').src = 'frame.html'; 0");
    // Polls until the frame's document holds the element with id inside; the hub must then have
    // seen one request for it.
    EXPECT_TRUE(RunEventsUntil([&] {
        return Eval(sheet, "!!document.getElementById('frame').contentDocument.getElementById('inside')")
            .toBool();
    }));
    EXPECT_EQ(Requests("/veltrano/games/sheet/frame.html"), 1);
}

TEST_F(WebSheetTest, PadScrollsAndCloses) {
    VLTWebSheet& sheet = Show();
    const auto scrollY = [&] { return Eval(sheet, "window.scrollY").toDouble(); };
    EXPECT_TRUE(VLTSocial::webSheetNav(VLTNavDown));
    // A downward step must move more than 100 pixels from the top.
    EXPECT_TRUE(RunEventsUntil([&] { return scrollY() > 100; }));
    // Waits until two readings in a row agree, so the scroll has come to rest; last starts at -1,
    // which no scroll position equals, so the first call cannot end the wait.
    RunEventsUntil([&, last = -1.0]() mutable { return std::exchange(last, scrollY()) == last; });
    const double down = scrollY();
    EXPECT_TRUE(VLTSocial::webSheetNav(VLTNavUp));
    // Up must scroll back above the resting position Down reached.
    EXPECT_TRUE(RunEventsUntil([&] { return scrollY() < down; }));
    RunEventsUntil([&, last = -1.0]() mutable { return std::exchange(last, scrollY()) == last; });

    const double before = scrollY();
    // Left and Right are taken, returning true, but neither scrolls nor closes the sheet.
    EXPECT_TRUE(VLTSocial::webSheetNav(VLTNavLeft));
    EXPECT_TRUE(VLTSocial::webSheetNav(VLTNavRight));
    Settle(500);
    EXPECT_EQ(scrollY(), before);
    EXPECT_EQ(VLTWebSheet::current(), &sheet);

    EXPECT_TRUE(VLTSocial::webSheetNav(VLTNavBack));
    EXPECT_TRUE(RunEventsUntil([] { return VLTWebSheet::current() == nullptr; }));
    EXPECT_EQ(window.focusWidget(), window.centralWidget()) << "the keyboard goes back to the screen";
    // With no sheet open, no pad input is taken.
    for (VLTNav nav : {VLTNavUp, VLTNavDown, VLTNavLeft, VLTNavRight, VLTNavSelect, VLTNavBack})
        EXPECT_FALSE(VLTSocial::webSheetNav(nav)) << nav;
}

TEST_F(WebSheetTest, EscapeAndTheCloseButtonEndIt) {
    VLTWebSheet& escaped = Show();
    // Escape goes to the view's focus proxy, the widget that receives the page's keys.
    QTest::keyClick(escaped.web()->focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(RunEventsUntil([] { return VLTWebSheet::current() == nullptr; }));

    VLTWebSheet& clicked = Show();
    // The sheet's push button, which closes it.
    QTest::mouseClick(clicked.sheet()->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(RunEventsUntil([] { return VLTWebSheet::current() == nullptr; }));
}

TEST_F(WebSheetTest, OneSheetAtATime) {
    VLTWebSheet& sheet = Show();
    VLTGame other = game;
    other.gameId = "other";
    // A second request while a sheet is open leaves the first in place and opens no second dialog.
    VLTSocial::showPage(other, &window);
    EXPECT_EQ(VLTWebSheet::current(), &sheet);
    EXPECT_EQ(window.findChildren<QDialog*>().size(), 1);
}

TEST_F(WebSheetTest, SizeBannerAndUserAgent) {
    struct Case {
        QSize window, sheet;
    };
    // Each case pairs a window size with the sheet size expected over it.
    for (const Case& test :
         {Case{{1280, 720}, {1100, 680}}, Case{{1400, 980}, {1100, 900}}, Case{{900, 600}, {840, 560}}}) {
        window.resize(test.window);
        // Waits up to two seconds for the resize to reach the central widget before showing the
        // sheet.
        RunEventsUntil([&] { return window.centralWidget()->size() == test.window - QSize(0, 0); }, 2000);
        VLTWebSheet& sheet = Show();
        EXPECT_EQ(sheet.sheet()->size(), test.sheet) << test.window.width();
        sheet.close();
        RunEventsUntil([] { return VLTWebSheet::current() == nullptr; });
    }
    VLTWebSheet& sheet = Show();
    const QString host = QUrl(hub.catalogBase()).host();
    bool bannerNamesHost = false;
    for (const QLabel* label : sheet.sheet()->findChildren<QLabel*>())
        bannerNamesHost |= label->text().startsWith("You are viewing " + host + ", another website");
    EXPECT_TRUE(bannerNamesHost);
    // The address label shows the full page address.
    EXPECT_EQ(sheet.address()->text(), hub.catalogBase() + "games/sheet/");
    int pageRequests = 0;
    for (const QJsonValue& request : hub.requests()) {
        if (request.toObject().value("path") != "/veltrano/games/sheet/") continue;
        ++pageRequests;
        const QJsonObject headers = request.toObject().value("headers").toObject();
        // Every request for the page must carry the app's user agent.
        EXPECT_TRUE(headers.value("user-agent").toString().contains("VeltranoApp"));
    }
    EXPECT_GT(pageRequests, 0);
}

TEST_F(WebSheetTest, LongAddressIsShortenedInTheMiddle) {
    // A 164-character id makes the address too long to show whole.
    game.gameId = QString(160, 'a') + "-end";
    VLTSocial::showPage(game, &window);
    VLTWebSheet* sheet = VLTWebSheet::current();
    ASSERT_NE(sheet, nullptr);
    const QString shown = sheet->address()->text();
    // U+2026 is the ellipsis that stands in for the cut middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Both the start and the end of the address survive the shortening.
    EXPECT_TRUE(shown.startsWith(hub.catalogBase().left(20)));
    EXPECT_TRUE(shown.endsWith("-end/"));
}

TEST_F(WebSheetTest, ScreenshotShowsThePageUnderItsBanner) {
    VLTWebSheet& sheet = Show();
    Settle(500);
    // The sheet draws the banner; the page is drawn by its own renderer, in the view below it.
    const QImage picture = sheet.sheet()->grab().toImage();
    // The grabs are saved in the working directory so they can be looked at.
    picture.save(QDir::currentPath() + "/web_sheet.png");
    // The pixel at (4, 4) must have the banner's colour.
    EXPECT_EQ(picture.pixelColor(4, 4), QColor(255, 179, 92));
    const QImage page = sheet.web()->grab().toImage();
    page.save(QDir::currentPath() + "/web_sheet_page.png");
    // The view starts below row 4, so the pixel checked above is the sheet's banner, not the page.
    EXPECT_GT(sheet.web()->geometry().top(), 4);
    // The page's own background.
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 40), QColor(0x1d, 0x18, 0x30));
}

} // namespace
