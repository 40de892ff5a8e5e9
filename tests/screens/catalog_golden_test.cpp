// The catalog screen as players see it, in its states, against golden pictures.
#include <functional>

#include "navigation/navigation.h"
#include "style/screen_style.h"
#include "tests/screens/catalog_scene.h"
#include "tests/screens/golden.h"

using screens_test::MatchesGolden;
using testing_support::CatalogScene;

namespace {

const VLTSelectionFacts SignedIn{.signedIn = true};
const VLTSelectionFacts InstalledWithCard{.installed = true, .cardData = true};

void Navs(CatalogScene& s, std::initializer_list<VLTNav> navs, const VLTSelectionFacts& facts = {}) {
    for (VLTNav nav : navs)
        s.state.handleNav(nav, facts);
}

struct GoldenCase {
    const char* name;
    std::function<void(CatalogScene&)> set;
};

const GoldenCase Cases[] = {
    {"browse",
     [](CatalogScene& s) {
         s.ratings.insert("star-catcher", {4.36, 128, 0});
         s.statuses.insert("night-garden", {.installed = true});
         s.statuses.insert("cafe-racer", {.installed = true, .update = true});
     }},
    {"details-downloading",
     [](CatalogScene& s) {
         s.statuses.insert("star-catcher", {.downloading = true, .done = 1'000'000, .total = 2'400'000});
         Navs(s, {VLTNavDown});
     }},
    {"details-update",
     [](CatalogScene& s) {
         s.statuses.insert("night-garden", {.installed = true, .update = true});
         s.ratings.insert("night-garden", {3.5, 12, 4});
         s.profile = QJsonObject{{"name", "Ada Lovelace"}};
         Navs(s, {VLTNavRight, VLTNavDown, VLTNavRight, VLTNavRight});
     }},
    {"details-installed",
     [](CatalogScene& s) {
         s.statuses.insert("star-catcher", {.installed = true, .cardData = true, .cardSynced = true});
         VLTZipInfo package;
         package.title = "Star Catcher Deluxe";
         package.author = "Veltrano Studio";
         package.releaseDate = "1 May 2026";
         package.license = "CC BY 4.0";
         package.image = testing_support::MakeCover(30, QSize(640, 360));
         s.packages.insert("star-catcher", package);
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavSelect}, InstalledWithCard);
     }},
    {"details-error",
     [](CatalogScene& s) {
         s.statuses.insert("tile-tumble",
                           {.error = QString("the downloaded file is damaged, please try again")});
         Navs(s, {VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight});
     }},
    {"notice-offline",
     [](CatalogScene& s) {
         s.notice = "Offline: showing the games you already had.";
         s.noticeColor = VLTStyle::Gold;
     }},
    {"notice-no-match",
     [](CatalogScene& s) {
         s.state.openSearch();
         s.state.typeInSearch("zeppelin");
         Navs(s, {VLTNavSelect});
         s.notice = "Looking for new games…";
         s.noticeColor = VLTStyle::SecondaryText;
     }},
    {"overlay-rate",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight});
         s.state.handleNav(VLTNavSelect, {.signedIn = true, .myStars = 4});
     }},
    {"overlay-report",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight});
         Navs(s, {VLTNavSelect, VLTNavDown, VLTNavSelect}, SignedIn);
         s.state.finishRequest("star-catcher", QString("no connection to the server"));
     }},
    {"overlay-sign-in",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight, VLTNavSelect});
     }},
    {"overlay-search",
     [](CatalogScene& s) {
         s.state.openSearch();
         s.state.typeInSearch("ar");
     }},
    {"overlay-genres",
     [](CatalogScene& s) {
         Navs(s, {VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect, VLTNavDown, VLTNavSelect});
         Navs(s, {VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect});
     }},
};

void PrintTo(const GoldenCase& golden, std::ostream* out) {
    *out << golden.name;
}

class CatalogGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(CatalogGolden, LooksAsDrawnBefore) {
    CatalogScene scene;
    GetParam().set(scene);
    EXPECT_TRUE(MatchesGolden(scene.draw(), GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Screens, CatalogGolden, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             QString name = info.param.name;
                             return name.remove('-').toStdString();
                         });

// A window wider than 16:9 shows the canvas centred, with the background filling the sides, and a
// long catalog scrolled to the selected card.
TEST(CatalogGoldenWide, ScrolledStripInAWideWindow) {
    CatalogScene scene;
    QList<VLTGame> games = scene.state.allGames();
    for (int i = 0; i < 3; ++i)
        games += games;
    scene.state.showGames(games);
    for (int i = 0; i < 9; ++i)
        scene.state.handleNav(VLTNavRight, {});
    EXPECT_TRUE(MatchesGolden(scene.draw(QSize(1280, 600)), "wide-scrolled"));
}

} // namespace
