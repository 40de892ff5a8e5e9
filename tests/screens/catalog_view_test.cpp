// The catalog screen as a widget: the catalog from the cache and from a real web server, a real
// download, and what keys, clicks and the wheel do.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QWheelEvent>

#include "catalog/library.h"
#include "online/online_settings.h"
#include "style/screen_style.h"
#include "tests/catalog/event_loop.h"
#include "tests/screens/catalog_games.h"
#include "tests/screens/catalog_view_fixture.h"
#include "tests/support/configure.h"

using testing_support::CatalogViewTest;
using testing_support::RunEventsUntil;

using testing_support::GameIds;

namespace {

// The cached game shows at once, while the notice says the fetch is running. After the fetch, the
// served games replace it, the notice clears and the cache file holds the served document byte for
// byte.
TEST_F(CatalogViewTest, ShowsTheCachedCatalogThenTheCurrentOneAndKeepsIt) {
    CacheCatalog();
    ServeCatalog();
    VLTCatalogView& view = Open();
    EXPECT_EQ(GameIds(view.model().games), QStringList({"cached-game"}));
    EXPECT_EQ(view.activity().notice(), "Looking for new games…");
    WaitForCatalog();
    EXPECT_EQ(GameIds(view.model().games), QStringList({"star-catcher", "night-garden"}));
    EXPECT_FALSE(view.activity().notice().has_value());
    QFile cache(QString::fromStdString(Support.File("catalog.json")));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll().toStdString(), testing_support::ReadFile(Site.File("catalog.json")));
}

TEST_F(CatalogViewTest, SaysWhenTheCatalogCannotBeFetched) {
    // No catalog served: the server answers 404.
    Open();
    WaitForCatalog();
    // When there is no cache and the server answers 404, the notice names the catalog base in
    // gold.
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::noCatalog(VLTOnlineSettings::catalogBase()));
    EXPECT_EQ(View->activity().noticeColor(), VLTStyle::Gold);

    // With a cache present, the same 404 shows the offline notice over the cached game.
    CacheCatalog();
    Open();
    WaitForCatalog();
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::offline());
    EXPECT_EQ(GameIds(View->model().games), QStringList({"cached-game"}));
    // A document that does not parse is no better than none.
    testing_support::WriteFile(Site.File("catalog.json"), "{\"games\": {}}");
    Open();
    WaitForCatalog();
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::offline());
    // Nor is one larger than any catalog could be, however well it parses: it is not read to its
    // end, and the cached catalog stays as it was.
    ServeCatalog();
    const std::string cached = testing_support::ReadFile(Support.File("catalog.json"));
    // Adding 17 MiB (17 << 20 bytes) of spaces keeps the JSON valid but makes the body too large.
    testing_support::WriteFile(Site.File("catalog.json"),
                               testing_support::ReadFile(Site.File("catalog.json")) +
                                   std::string(17 << 20, ' '));
    Open();
    WaitForCatalog();
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::offline());
    EXPECT_EQ(GameIds(View->model().games), QStringList({"cached-game"}));
    // The cache written earlier is unchanged, byte for byte.
    EXPECT_EQ(testing_support::ReadFile(Support.File("catalog.json")), cached);
}

TEST_F(CatalogViewTest, DownloadsThenPlaysTheGame) {
    OpenServedCatalog();
    // Down moves focus from the card strip to the primary button of the first game, star-catcher.
    Key(Qt::Key_Down);
    ASSERT_EQ(View->model().focus, FocusPrimary);
    Key(Qt::Key_Return);
    // The download event is logged only after the download succeeds, so it serves as the signal
    // that the game is ready. The shell is not called until the second Return, which plays the
    // game.
    EXPECT_TRUE(RunEventsUntil([&] { return Services->events.contains("track download star-catcher"); }));
    EXPECT_TRUE(VLTLibrary::isInstalled(*View->game()));
    EXPECT_TRUE(Shell.calls.isEmpty());
    Key(Qt::Key_Return);
    EXPECT_EQ(Services->events.last(), "track play star-catcher");
    EXPECT_EQ(Shell.calls, QStringList({"play star-catcher"}));
}

TEST_F(CatalogViewTest, DownloadFailureShowsUntilTheNextTry) {
    OpenServedCatalog();
    // This selects the second card, whose cartridge the server does not have.
    Key(Qt::Key_Right); // night-garden: its file is not served
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    const VLTGame game = *View->game();
    ASSERT_TRUE(RunEventsUntil([&] { return View->activity().status(game).error.has_value(); }));
    EXPECT_EQ(View->activity().status(game).error, "the server answered 404");
    EXPECT_FALSE(View->activity().status(game).downloading);
    // A failed download logs no download event.
    EXPECT_FALSE(Services->events.contains("track download night-garden"));
    Key(Qt::Key_Return); // Retry
    // Retry clears the old error at once and starts downloading again. Cancel then stops it
    // without leaving an error behind.
    EXPECT_FALSE(View->activity().status(game).error.has_value());
    EXPECT_TRUE(View->activity().status(game).downloading);
    Key(Qt::Key_Return); // Cancel
    EXPECT_FALSE(View->activity().status(game).downloading);
    EXPECT_FALSE(View->activity().status(game).error.has_value());
}

TEST_F(CatalogViewTest, DeleteAndClearCardNeedASecondPress) {
    OpenServedCatalog();
    const VLTGame game = *View->game();
    // Card data is marked before the download, so Clear card is offered later.
    Services->cardsWithData.insert(game.gameId);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ASSERT_TRUE(RunEventsUntil(
        [&] { return VLTLibrary::isInstalled(game) && !View->activity().status(game).downloading; }));
    Key(Qt::Key_Right);
    ASSERT_EQ(View->model().focus, FocusDelete);
    // The first press only arms the confirmation, and the game stays installed until the second
    // press.
    Key(Qt::Key_Return);
    EXPECT_TRUE(View->model().confirmDelete);
    EXPECT_TRUE(VLTLibrary::isInstalled(game));
    Key(Qt::Key_Return);
    EXPECT_TRUE(Services->events.contains("remove game star-catcher"));
    EXPECT_FALSE(VLTLibrary::isInstalled(game));
    // After removal, focus falls back to the primary button.
    EXPECT_EQ(View->model().focus, FocusPrimary);

    // Not installed now: the row is primary, Clear card, Website.
    Key(Qt::Key_Right);
    ASSERT_EQ(View->model().focus, FocusClearCard);
    // Space confirms in the same way as Return: one press arms the action and the second removes
    // the card.
    Key(Qt::Key_Space);
    EXPECT_FALSE(Services->events.contains("remove card star-catcher"));
    Key(Qt::Key_Space);
    EXPECT_TRUE(Services->events.contains("remove card star-catcher"));
}

TEST_F(CatalogViewTest, RestoreSaveAppearsWithBackupsAndNeedsASecondPress) {
    OpenServedCatalog();
    const VLTGame game = *View->game();
    Services->cardsWithData.insert(game.gameId);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // Without backups, two steps right from the primary button reach Website.
    EXPECT_EQ(View->model().focus, FocusWebsite) << "no backups: no Restore save";
    Services->backups.insert(game.gameId);
    // Backups are added while Website is focused. One Left then reaches Restore save, so that
    // button sits just before Website once backups exist.
    Key(Qt::Key_Left);
    ASSERT_EQ(View->model().focus, FocusRestoreCard);
    Key(Qt::Key_Return);
    EXPECT_TRUE(View->model().confirmRestore);
    EXPECT_FALSE(Services->events.contains("restore card star-catcher"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(Services->events.contains("restore card star-catcher"));
    // Whether the restore worked is taken from the services' return value, which is true here
    // because backups contain the game.
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::restored(game.title));
}

TEST_F(CatalogViewTest, RatesAndReportsWhileSignedIn) {
    OpenServedCatalog();
    // The sign-in is set after the catalog loads, and it counts for the next Rate press.
    Services->signedIn = QJsonObject{{"name", "Ada"}};
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(View->model().focus, FocusRate);
    Key(Qt::Key_Return);
    ASSERT_EQ(View->model().overlay, OverlayRate);
    Key(Qt::Key_Left);
    // One Left before Return sends 4 stars.
    Key(Qt::Key_Return);
    EXPECT_EQ(Services->events.last(), "rate star-catcher 4");
    // While the rating is pending, Escape does not close the overlay.
    Key(Qt::Key_Escape); // ignored while sending
    EXPECT_EQ(View->model().overlay, OverlayRate);
    // The test answers the pending rating with no error. After a redraw, the overlay is gone and
    // the green thanks message names the stars sent.
    Services->pendingRate(VLTRating{4.2, 3, 4}, std::nullopt);
    Draw();
    EXPECT_EQ(View->model().overlay, OverlayNone);
    EXPECT_EQ(View->activity().notice(), "Thanks! You gave Star Catcher 4 stars.");
    EXPECT_EQ(View->activity().noticeColor(), VLTStyle::Green);

    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    ASSERT_EQ(View->model().overlay, OverlayReport);
    Key(Qt::Key_Down);
    // Down picks the second reason, "offensive". The first Return only asks for confirmation.
    Key(Qt::Key_Return);
    EXPECT_FALSE(Services->events.last().startsWith("report")); // asked once more first
    Key(Qt::Key_Return);
    EXPECT_EQ(Services->events.last(), "report star-catcher offensive");
    // A failed answer keeps the overlay open and shows the service's reason. Return sends the
    // report again, and this time it succeeds.
    Services->pendingReport(QString("no connection to the server"));
    EXPECT_EQ(View->model().overlayMessage, "Could not send it: no connection to the server");
    Key(Qt::Key_Return);
    Services->pendingReport(std::nullopt);
    EXPECT_EQ(View->activity().notice(), "Thanks, we will review Star Catcher.");

    // Words typed into the report go with "Something else"; Space and Backspace are typing there.
    Key(Qt::Key_Return);
    ASSERT_EQ(View->model().overlay, OverlayReport);
    for (const QChar c : QString("Too darkk"))
        Key(c == ' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
    // Backspace removes the extra "k", and typing has already switched the choice to Something
    // else.
    Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(View->model().choice, VLTCatalogState::OtherReason);
    EXPECT_EQ(View->model().reportComment, "Too dark");
    Draw();
    // Clicking the comment field is not a choice, so the next two Returns are the confirm pair
    // that sends the reason and comment.
    Click(View->hits().comment.center()); // the field is no choice: nothing is sent
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    EXPECT_EQ(Services->events.last(), "report star-catcher other Too dark");
}

TEST_F(CatalogViewTest, SignedOutRatingAsksToSignIn) {
    OpenServedCatalog();
    // With no signed-in profile, Rate opens the sign-in overlay instead. Its first choice asks the
    // shell for the account screen and closes the overlay.
    Click(View->hits().rate.center());
    ASSERT_EQ(View->model().overlay, OverlaySignIn);
    Click(View->hits().choices[0].center());
    EXPECT_EQ(Shell.calls, QStringList({"account"}));
    EXPECT_EQ(View->model().overlay, OverlayNone);
}

TEST_F(CatalogViewTest, ShareCopiesTheTextAndAddressAndSaysSo) {
    OpenServedCatalog();
    Click(View->hits().share.center());
    // The clipboard holds the share text, a newline and the page URL from the services.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "I'm playing Star Catcher on Veltrano.\nhttp://127.0.0.1/veltrano/games/star-catcher/");
    EXPECT_EQ(Services->events.last(), "track share star-catcher");
    EXPECT_EQ(View->activity().noticeColor(), VLTStyle::Green);
    EXPECT_EQ(View->activity().notice(), VLTCatalogTexts::shared("Star Catcher"));
}

TEST_F(CatalogViewTest, MouseSelectsCardsAndOpensScreens) {
    OpenServedCatalog();
    // A single click selects the card and keeps focus on the strip.
    Click(View->hits().cards[1].center());
    EXPECT_EQ(View->game()->gameId, "night-garden");
    EXPECT_EQ(View->model().focus, FocusStrip);
    Click(View->hits().credits.center());
    Click(View->hits().phone.center());
    Click(View->hits().website.center());
    // Credits and phone go to the shell, but Website goes through the services' showPage, so it is
    // logged as "page night-garden".
    EXPECT_EQ(Shell.calls, QStringList({"credits", "phone"}));
    EXPECT_EQ(Services->events.last(), "page night-garden");
    // A double click on a card plays or downloads it.
    Click(View->hits().cards[0].center(), true);
    EXPECT_EQ(View->game()->gameId, "star-catcher");
    // A double click on a game that is not installed starts its download.
    EXPECT_TRUE(RunEventsUntil([&] { return Services->events.contains("track download star-catcher"); }));
}

TEST_F(CatalogViewTest, KeyboardSearchTypesPastesAndCancels) {
    OpenServedCatalog();
    Key(Qt::Key_Slash, Qt::NoModifier, "/");
    ASSERT_EQ(View->model().overlay, OverlaySearch);
    Key(Qt::Key_N, Qt::NoModifier, "n");
    // In search, Space is typed into the query instead of selecting.
    Key(Qt::Key_Space, Qt::NoModifier, " "); // typed, not a select
    EXPECT_EQ(View->model().query, "n ");
    QApplication::clipboard()->setText("garden\nnight");
    Key(Qt::Key_V, Qt::ControlModifier, "\x16");
    // The pasted newline becomes a space, and the query then matches only night-garden.
    EXPECT_EQ(View->model().query, "n garden night");
    EXPECT_EQ(GameIds(View->model().games), QStringList({"night-garden"}));
    // Escape clears the query and closes search, while Ctrl+F opens it again and Return closes it.
    Key(Qt::Key_Escape);
    EXPECT_EQ(View->model().query, "");
    EXPECT_EQ(View->model().overlay, OverlayNone);
    Key(Qt::Key_F, Qt::ControlModifier, "\x06");
    EXPECT_EQ(View->model().overlay, OverlaySearch);
    Key(Qt::Key_Return);
    EXPECT_EQ(View->model().overlay, OverlayNone);

    // Scripted runs leave the keyboard alone.
    Configure([&](VLTConfiguration& c) { c.nav = "+1"; });
    Key(Qt::Key_Up);
    Configure([&](VLTConfiguration& c) { c.nav = std::nullopt; });
    EXPECT_EQ(View->model().focus, FocusStrip);
}

TEST_F(CatalogViewTest, WheelScrollsTheStrip) {
    QList<QString> games;
    // Twelve games are enough to make the strip scroll.
    for (int i = 0; i < 12; ++i)
        games.append(QString(R"({"id": "g%1", "title": "Game %1", "rom": "g.v32", "sha256": "%2"})")
                         .arg(i)
                         .arg(QString(64, 'c')));
    testing_support::WriteFile(Site.File("catalog.json"),
                               ("{\"games\": [" + games.join(",") + "]}").toStdString());
    Open();
    WaitForCatalog();
    const QPointF at(512, 200);
    // An angle delta of -120 is one notch, and it scrolls 10 units even though wheel scroll lines
    // are set to 3.
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // One notch is 10 units, whatever the desktop's lines per notch.
    QApplication::setWheelScrollLines(3);
    QCoreApplication::sendEvent(View.get(), &wheel);
    EXPECT_DOUBLE_EQ(View->model().scrollX, 10);
    // A pixel delta of -5000 is far past the end.
    QWheelEvent far(at, at, QPoint(-5000, 0), QPoint(), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
    QCoreApplication::sendEvent(View.get(), &far);
    // The scroll stops at 12 × 205 − 16 − 912 = 1532, not at 5000.
    EXPECT_DOUBLE_EQ(View->model().scrollX, 12 * 205 - 16 - 912);
}

} // namespace

namespace {

// A slow server lets the screen be seen mid-download: the status line and the bar's accent fill
// up to the share received, the track beyond it.
TEST_F(CatalogViewTest, DownloadProgressShowsOnScreen) {
    ServeCatalog();
    // The server is restarted on the same Site folder at 40 KB per second, and the base URL is
    // pointed at it, so the download is still running when the screenshot is taken.
    Server = std::make_unique<testing_support::NginxServer>(Site.Path().string(), "limit_rate 40k;");
    Configure([&](VLTConfiguration& c) { c.base = QString::fromStdString(Server->Url()); });
    Open();
    WaitForCatalog();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    const VLTGame game = *View->game();
    ASSERT_TRUE(RunEventsUntil([&] {
        const VLTGameStatus status = View->activity().status(game);
        // The check waits until more than a fifth of the file has arrived.
        return status.downloading && status.done > status.total / 5;
    }));
    const VLTGameStatus status = View->activity().status(game);
    const QImage shot = View->grab().toImage();
    // This assert makes sure the download was not already finished when the screenshot was taken.
    ASSERT_LT(status.done, status.total);
    // The filled width is 576 × done / total; a quarter done gives 144, so the pixel checked is at
    // x = 150. The pixel 4 short of 78 + 576 must not be accent.
    const qreal filled = 576.0 * status.done / status.total;
    EXPECT_EQ(shot.pixelColor(int(78 + filled / 2), 471).rgb() & 0xFFFFFF, VLTStyle::Accent & 0xFFFFFF);
    EXPECT_NE(shot.pixelColor(int(78 + 576 - 4), 471).rgb() & 0xFFFFFF, VLTStyle::Accent & 0xFFFFFF);
    EXPECT_TRUE(View->hits().primary.isValid());
    // Cancel is pressed on the primary button, which hits().primary shows has been laid out.
    Key(Qt::Key_Return); // Cancel
    EXPECT_FALSE(View->activity().status(game).downloading);
}

} // namespace
