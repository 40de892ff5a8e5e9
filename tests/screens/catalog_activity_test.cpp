// The catalog screen's work without any widget: the catalog document, a real download from a real
// web server, removal and the memory card through the services, answers that come too late, and
// the notice line.
#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "catalog/library.h"
#include "online/online_settings.h"
#include "screens/catalog_activity.h"
#include "style/screen_style.h"
#include "tests/catalog/event_loop.h"
#include "tests/screens/catalog_games.h"
#include "tests/screens/catalog_view_fixture.h"

using testing_support::CatalogViewTest;
using testing_support::GameIds;
using testing_support::RecordedServices;
using testing_support::RunEventsUntil;

namespace {

// The activity alone against the fixture's web server and support folder: what it hands over is
// recorded, as a screen would take it.
class CatalogActivityTest : public CatalogViewTest {
  protected:
    // Start builds a fresh activity over the recorded services, replacing any earlier one. Its
    // listener counts change notices and records each handed-over list, the ids into Shown and the
    // games into Games. It then loads and waits until the notice is no longer the
    // looking-for-games text.
    VLTCatalogActivity& Start() {
        Activity = std::make_unique<VLTCatalogActivity>(
            Recorded, VLTCatalogActivity::Listener{[this] { ++Changes; },
                                                   [this](const QList<VLTGame>& games) {
                                                       Shown.append(GameIds(games));
                                                       Games = games;
                                                   }});
        Activity->load();
        // RunEventsUntil spins the event loop. A timeout only fails the check, and the activity is
        // still returned.
        EXPECT_TRUE(RunEventsUntil([&] { return Activity->notice() != VLTCatalogTexts::lookingForGames(); }));
        return *Activity;
    }

    RecordedServices Recorded;
    std::unique_ptr<VLTCatalogActivity> Activity;
    // One entry per hand-over, each holding that list's game ids in order.
    QList<QStringList> Shown;
    QList<VLTGame> Games; // the last handed over
    int Changes = 0;
};

TEST_F(CatalogActivityTest, HandsOverTheCachedCatalogThenTheCurrentOne) {
    CacheCatalog();
    ServeCatalog();
    VLTCatalogActivity& activity = Start();
    // With a cache and a serving server, two lists are handed over in order, the cached one first
    // and then the served one.
    EXPECT_EQ(Shown, QList<QStringList>({{"cached-game"}, {"star-catcher", "night-garden"}}));
    // No notice is left once the current catalog has arrived.
    EXPECT_FALSE(activity.notice().has_value());
    // The served catalog rates star-catcher only, so night-garden has no rating.
    EXPECT_EQ(activity.rating(testing_support::MakeGame("star-catcher", "Star Catcher"))->average, 4.5);
    EXPECT_FALSE(activity.rating(testing_support::MakeGame("night-garden", "Night Garden")).has_value());
}

TEST_F(CatalogActivityTest, SaysOfflineOnlyWhenItHasGamesToShow) {
    // With nothing cached and nothing served, the notice is the no-catalog text for the catalog
    // base, and no list is handed over.
    EXPECT_EQ(Start().notice(), VLTCatalogTexts::noCatalog(VLTOnlineSettings::catalogBase()));
    // The server tried is named: the player can tell the built-in one from a community's hub.
    EXPECT_TRUE(Activity->notice()->contains(QUrl(VLTOnlineSettings::catalogBase()).authority()));
    EXPECT_FALSE(Activity->notice()->contains("open Veltrano again"));
    EXPECT_TRUE(Shown.isEmpty());
    // Once a cache exists the activity has games to show, so it says offline, in gold.
    CacheCatalog();
    EXPECT_EQ(Start().notice(), VLTCatalogTexts::offline());
    EXPECT_EQ(Activity->noticeColor(), VLTStyle::Gold);
}

TEST_F(CatalogActivityTest, DownloadsPlaysAndRemovesThroughTheServices) {
    ServeCatalog();
    VLTCatalogActivity& activity = Start();
    const VLTGame game = Games.at(0);
    // primary() on a game that is not installed starts a download. status() shows it downloading
    // at once and installed once the download's track event is recorded.
    activity.primary(game);
    EXPECT_TRUE(activity.status(game).downloading);
    ASSERT_TRUE(RunEventsUntil([&] { return Recorded.events.contains("track download star-catcher"); }));
    EXPECT_TRUE(activity.status(game).installed);
    EXPECT_FALSE(activity.status(game).downloading);
    EXPECT_GT(Changes, 0);

    // A second primary() on the installed game plays it through the shell.
    activity.primary(game);
    EXPECT_EQ(Shell.calls, QStringList({"play star-catcher"}));
    activity.remove(game);
    activity.clearCard(game);
    // Events before the play belong to the download and are skipped. From the play on, the order
    // must be play, remove game, remove card.
    const qsizetype played = Recorded.events.indexOf("track play star-catcher");
    ASSERT_GE(played, 0) << Recorded.events.join(", ").toStdString();
    EXPECT_EQ(Recorded.events.mid(played), QStringList({"track play star-catcher", "remove game star-catcher",
                                                        "remove card star-catcher"}));
    EXPECT_FALSE(activity.status(game).installed);
}

TEST_F(CatalogActivityTest, AnswersThatNoLongerMatterChangeNothing) {
    VLTCatalogActivity& activity = Start();
    const VLTGame game = testing_support::MakeGame("star-catcher", "Star Catcher");
    // The rate callback returns false. When the pending answer then arrives with 3 stars, the
    // rating and the notice stay as they were.
    activity.rate(game, 3, [](const std::optional<QString>&) { return false; });
    Recorded.pendingRate(VLTRating{3, 1, 3}, std::nullopt);
    EXPECT_EQ(activity.rating(game)->mine, 0); // still the fetched rating
    EXPECT_EQ(activity.notice(), VLTCatalogTexts::noCatalog(VLTOnlineSettings::catalogBase()));

    // seen starts with a value, so the nullopt below proves the callback ran.
    std::optional<QString> seen = "none yet";
    activity.report(game, "broken", "", [&](const std::optional<QString>& error) {
        seen = error;
        return true;
    });
    // A report without an error, with a callback returning true, leaves the green thanks notice.
    Recorded.pendingReport(std::nullopt);
    EXPECT_FALSE(seen.has_value());
    EXPECT_EQ(activity.notice(), VLTCatalogTexts::thanksForReport("Star Catcher"));
    EXPECT_EQ(activity.noticeColor(), VLTStyle::Green);
    // A notice leaves by itself after six seconds.
    EXPECT_TRUE(RunEventsUntil([&] { return !activity.notice().has_value(); }, 10000));
}

TEST_F(CatalogActivityTest, SharesThroughTheClipboard) {
    VLTCatalogActivity& activity = Start();
    // The share puts a sentence and the game's page address on the clipboard and records a single
    // share event.
    activity.share(testing_support::MakeGame("night-garden", "Night Garden"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "I'm playing Night Garden on Veltrano.\nhttp://127.0.0.1/veltrano/games/night-garden/");
    EXPECT_EQ(Recorded.events, QStringList({"track share night-garden"}));
}

} // namespace
