// The catalog screen in the real program under Xvfb, against a real veltrano-hub serving the demo
// catalog, driven by scripted navigation and seen in the window's picture.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>

#include "tests/app/app_fixture.h"
#include "tests/screens/golden.h"
#include "tests/support/hub_server.h"
#include "tests/support/nginx_server.h"

namespace {

using namespace app_test;
using testing_support::HubServer;

class Catalog : public Veltrano {
  protected:
    HubServer Hub;

    // The window's picture after the delay, with the hub's addresses and `environment`.
    QImage Shot(const std::string& environment, const std::string& base = "") {
        const std::string shot = Folder.File("shot.png");
        std::filesystem::remove(shot);
        const QProcessEnvironment hub = Hub.environment();
        std::string addresses;
        for (const char* name : {"VELTRANO_BASE", "VELTRANO_API", "VELTRANO_IDP"})
            addresses += std::string(name) + "='" +
                         (base.empty() || std::string(name) != "VELTRANO_BASE" ? hub.value(name).toStdString()
                                                                               : base) +
                         "' ";
        // Its own artwork cache too, so pictures come from this hub (or this test's earlier run).
        EXPECT_EQ(Launch(addresses + "XDG_CACHE_HOME='" + Folder.File("cache") +
                         "' VELTRANO_NO_RELAY=1 VELTRANO_WINDOW=1024x576 VELTRANO_ACCOUNT='" +
                         Folder.File("account.json") + "' VELTRANO_SHOT='" + shot + "' " + environment),
                  0);
        return QImage(QString::fromStdString(shot));
    }
    // The paths the hub was asked for with `method`.
    QStringList Requests(const QString& method) const {
        QStringList paths;
        for (const QJsonValue& request : Hub.requests())
            if (request["method"].toString() == method) paths.append(request["path"].toString());
        return paths;
    }
    std::string Support(const std::string& name) const { return Folder.File("support/" + name); }
};

TEST_F(Catalog, SearchByTypingAndFilterByGenre) {
    // Up to the header, left along it to the search button, type, and keep the search.
    EXPECT_TRUE(screens_test::MatchesGolden(
        Shot("VELTRANO_DELAY=4 VELTRANO_NAV='up,left,left,left,left,ok,t:garden,ok'"), "app-catalog-search"));
    // The genre list, one down to Arcade.
    EXPECT_TRUE(screens_test::MatchesGolden(
        Shot("VELTRANO_DELAY=4 VELTRANO_NAV='up,left,left,left,ok,down,ok'"), "app-catalog-genre"));
}

TEST_F(Catalog, DownloadProgressIsOnScreen) {
    // The site through a slow server, so the picture is taken mid-download.
    testing_support::NginxServer slow(DEMO_SITE, "limit_rate 200k;");
    const QImage shot = Shot("VELTRANO_DELAY=6 VELTRANO_NAV='down,ok'", slow.Url());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(IsColor(shot.pixel(80, 471), 0x8F, 0x86, 0xFF));   // the bar's fill begins
    EXPECT_FALSE(IsColor(shot.pixel(650, 471), 0x8F, 0x86, 0xFF)); // and has not reached the end
    // What arrived stays for the next attempt to resume from.
    bool partial = false;
    for (const auto& file : std::filesystem::directory_iterator(Support("roms")))
        partial = partial || (file.path().extension() == ".part" && file.file_size() > 0);
    EXPECT_TRUE(partial);
}

TEST_F(Catalog, RatingAsksASignedOutPlayerToSignIn) {
    EXPECT_TRUE(screens_test::MatchesGolden(Shot("VELTRANO_DELAY=4 VELTRANO_NAV='down,right,right,ok'"),
                                            "app-catalog-sign-in"));
    EXPECT_FALSE(Requests("PUT").contains("/api/veltrano/games/star-catcher/rating"));
}

TEST_F(Catalog, SignedInPlayerRatesAndReports) {
    ASSERT_TRUE(Hub.signUp("ada@example.org", "correct horse battery", "Ada Lovelace"));
    const QJsonObject tokens = Hub.signIn("ada@example.org", "correct horse battery");
    ASSERT_FALSE(tokens.isEmpty());
    QJsonObject account{{"profile", QJsonObject{{"name", "Ada Lovelace"}, {"email", "ada@example.org"}}},
                        {"access_token", tokens["access_token"]},
                        {"refresh_token", tokens["refresh_token"]},
                        {"id_token", tokens["id_token"]},
                        {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3600)}};
    WriteFile(Folder.File("account.json"),
              QJsonDocument(account).toJson(QJsonDocument::Compact).toStdString());
    // Rate four stars.
    Shot("VELTRANO_DELAY=4 VELTRANO_NAV='down,right,right,ok,left,ok'");
    EXPECT_TRUE(Requests("PUT").contains("/api/veltrano/games/star-catcher/rating"));
    // Report, the second reason, and yes, send it.
    Shot("VELTRANO_DELAY=4 VELTRANO_NAV='down,right,right,right,right,ok,down,ok,ok'");
    EXPECT_TRUE(Requests("POST").contains("/api/veltrano/games/star-catcher/report"));
}

TEST_F(Catalog, DeleteAndClearCardTakeTwoPresses) {
    // The gamepad tester installed as the catalog gives it, with a memory card that holds data.
    const std::string rom = ReadFile(std::string(DEMO_SITE) + "/games/gamepad-tester/gamepad-tester.v32");
    ASSERT_FALSE(rom.empty()) << "the demo site has no gamepad tester";
    std::filesystem::create_directories(Support("roms"));
    std::filesystem::create_directories(Support("saves"));
    WriteFile(Support("roms/gamepad-tester.v32"), rom);
    WriteFile(Support("roms/gamepad-tester.sha"),
              QCryptographicHash::hash(QByteArray::fromStdString(rom), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
    WriteFile(Support("saves/gamepad-tester.memc"), "V32-MEMC" + std::string(80, '\x01'));
    // One press of Delete only arms it.
    Shot("VELTRANO_DELAY=4 VELTRANO_NAV='right,right,down,right,ok'");
    EXPECT_TRUE(std::filesystem::exists(Support("roms/gamepad-tester.v32")));
    // Two presses delete the game; then two presses of Clear card delete the card.
    Shot("VELTRANO_DELAY=4 VELTRANO_NAV='right,right,down,right,ok,ok,right,ok,ok'");
    EXPECT_FALSE(std::filesystem::exists(Support("roms/gamepad-tester.v32")));
    EXPECT_FALSE(std::filesystem::exists(Support("saves/gamepad-tester.memc")));
}

TEST_F(Catalog, StoppedHubShowsTheCachedCatalogOffline) {
    Shot("VELTRANO_DELAY=2");
    Hub.stop();
    EXPECT_TRUE(screens_test::MatchesGolden(Shot("VELTRANO_DELAY=2"), "app-catalog-offline"));
}

} // namespace
