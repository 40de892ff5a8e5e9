// The catalog screen with the application's real online services against a real veltrano-hub
// serving the demo catalog: download, rate, report and share while signed in, and the offline
// notice once the hub has stopped.
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "catalog/library.h"
#include "online/account.h"
#include "online/account_store.h"
#include "online/social.h"
#include "screens/catalog_view.h"
#include "shell/online_catalog_services.h"
#include "style/fonts.h"
#include "tests/catalog/event_loop.h"
#include "tests/screens/catalog_games.h"
#include "tests/support/configure.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

using testing_support::GameIds;
using testing_support::HubServer;
using testing_support::RunEventsUntil;

namespace {

struct QuietShell : VLTShell {
    QStringList played;
    QMainWindow* window() const override { return nullptr; }
    void showCatalog() override {}
    void showCredits() override {}
    void showAccount() override {}
    void showPhonePad() override {}
    void showCatalogServer() override {}
    void playGame(const VLTGame& game) override { played.append(game.gameId); }
};

// The online services keep one network session for the application's life, so these tests share
// one application object, made by the first of them (ctest runs each test in a process of its own).
void NeedApplication() {
    static int argc = 1;
    static char programName[] = "shell_tests";
    static char* argv[] = {programName, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

class CatalogHubTest : public testing::Test {
  protected:
    CatalogHubTest() {
        NeedApplication();
        VLTFonts::registerAll();
        Hub.useInThisProcess();
        Configure([&](VLTConfiguration& c) {
            c.support = QString::fromStdString(Support.Path().string());
            c.account = QString::fromStdString(Support.File("account.json"));
            c.nav.reset();
        });
        VLTSetApp(&Shell);
    }
    ~CatalogHubTest() override { VLTSetApp(nullptr); }

    std::unique_ptr<VLTCatalogView> Open() {
        auto view = std::make_unique<VLTCatalogView>(nullptr, std::make_unique<VLTOnlineCatalogServices>());
        view->resize(1280, 720);
        view->grab();
        EXPECT_TRUE(
            RunEventsUntil([&] { return view->activity().notice() != VLTCatalogTexts::lookingForGames(); }));
        return view;
    }
    // The paths of the requests the hub received with this method.
    QStringList Requests(const QString& method) const {
        QStringList paths;
        for (const QJsonValue& request : Hub.requests())
            if (request["method"].toString() == method) paths.append(request["path"].toString());
        return paths;
    }

    void SignIn() {
        ASSERT_TRUE(Hub.signUp("ada@example.org", "correct horse battery", "Ada Lovelace"));
        bool signedIn = false;
        VLTAccount::signInEmail("ada@example.org", "correct horse battery",
                                [&](std::optional<QString> message) {
                                    EXPECT_FALSE(message.has_value()) << message->toStdString();
                                    signedIn = true;
                                });
        ASSERT_TRUE(RunEventsUntil([&] { return signedIn; }));
    }
    // Spoils the stored tokens named (their signatures or values), leaving their expiry alone: the
    // hub refuses them as it does after a restart under another address.
    void Spoil(const QStringList& names) {
        bool saved = false;
        VLTAccountStore::load([&](std::optional<QJsonObject> account) {
            ASSERT_TRUE(account.has_value());
            for (const QString& name : names)
                account->insert(name, account->value(name).toString().chopped(4) + "AAAA");
            VLTAccountStore::save(*account, [&](bool) { saved = true; });
        });
        ASSERT_TRUE(RunEventsUntil([&] { return saved; }));
    }
    // Rates the demo game: the message, none on success.
    std::optional<QString> Rate() {
        VLTGame game;
        game.gameId = "star-catcher";
        std::optional<QString> message;
        bool done = false;
        VLTSocial::rate(game, 5, [&](std::optional<VLTRating>, std::optional<QString> answer) {
            message = answer;
            done = true;
        });
        EXPECT_TRUE(RunEventsUntil([&] { return done; }));
        return message;
    }

    HubServer Hub;
    testing_support::TemporaryFolder Support;
    QuietShell Shell;
};

TEST_F(CatalogHubTest, SignedInPlayerDownloadsRatesReportsAndShares) {
    SignIn();

    const auto view = Open();
    EXPECT_FALSE(view->activity().notice().has_value());
    EXPECT_EQ(GameIds(view->model().games), QStringList({"star-catcher", "av-demo", "gamepad-tester"}));

    // Download the zipped package, then play it.
    view->handleNav(VLTNavDown);
    view->handleNav(VLTNavSelect);
    const VLTGame game = *view->game();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return VLTLibrary::isInstalled(game) && !view->activity().status(game).downloading; }));
    view->handleNav(VLTNavSelect);
    EXPECT_EQ(Shell.played, QStringList({"star-catcher"}));

    // Rate it four stars.
    view->handleNav(VLTNavRight); // Delete
    view->handleNav(VLTNavRight); // Website
    view->handleNav(VLTNavRight); // Rate
    view->handleNav(VLTNavSelect);
    ASSERT_EQ(view->model().overlay, OverlayRate);
    view->handleNav(VLTNavLeft);
    view->handleNav(VLTNavSelect);
    ASSERT_TRUE(RunEventsUntil([&] { return view->model().overlay == OverlayNone; }));
    EXPECT_EQ(view->activity().notice(), "Thanks! You gave Star Catcher 4 stars.");
    EXPECT_TRUE(Requests("PUT").contains("/api/veltrano/games/star-catcher/rating"));

    // Report it as something else.
    view->handleNav(VLTNavRight); // Share
    view->handleNav(VLTNavRight); // Report
    view->handleNav(VLTNavSelect);
    ASSERT_EQ(view->model().overlay, OverlayReport);
    for (int i = 0; i < 3; ++i)
        view->handleNav(VLTNavDown);
    view->handleNav(VLTNavSelect);
    view->handleNav(VLTNavSelect); // Send this report? Yes.
    ASSERT_TRUE(RunEventsUntil([&] { return view->model().overlay == OverlayNone; }));
    EXPECT_EQ(view->activity().notice(), "Thanks, we will review Star Catcher.");
    EXPECT_TRUE(Requests("POST").contains("/api/veltrano/games/star-catcher/report"));

    // Share it: the page address on the clipboard is the hub's page of the game.
    view->handleNav(VLTNavLeft);
    view->handleNav(VLTNavSelect);
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(Hub.catalogBase() + "games/star-catcher/"));
    // Usage events for the download, the play and the share, without any token.
    ASSERT_TRUE(RunEventsUntil([&] { return Requests("POST").count("/api/veltrano/events") == 3; }));
}

TEST_F(CatalogHubTest, StoppedHubLeavesTheCachedCatalogWithANotice) {
    Open();
    Hub.stop();
    const auto view = Open();
    EXPECT_EQ(view->activity().notice(), VLTCatalogTexts::offline());
    EXPECT_EQ(view->model().games.size(), 3);
}

// A token the hub refuses though it looks valid is renewed once and the request sent again; only
// when the renewal fails too does the player hear that the session expired.
TEST_F(CatalogHubTest, RefusedTokenIsRenewedOnceBeforeTheSessionCountsAsExpired) {
    // The hub refuses a spoiled token from the request's head, before its request log, so the
    // answers tell what happened: a refused token that could not be renewed ends the session.
    SignIn();
    Spoil({"access_token"});
    EXPECT_EQ(Rate(), std::nullopt);
    EXPECT_EQ(Rate(), std::nullopt) << "the renewed token is kept";

    Spoil({"access_token", "refresh_token"});
    EXPECT_EQ(Rate(), "your session expired, please sign in again");
}

} // namespace
