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

// The scene's games `times` over, each copy with an identifier of its own.
QList<VLTGame> Repeated(const QList<VLTGame>& games, int times) {
    QList<VLTGame> repeated;
    for (int copy = 0; copy < times; ++copy)
        for (VLTGame game : games) {
            if (copy > 0) game.gameId += QString("-%1").arg(copy);
            repeated.append(game);
        }
    return repeated;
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
    // The current catalog arrives after the player moved along the cached one: the selected card
    // stays in sight.
    {"strip-catalog-arrived",
     [](CatalogScene& s) {
         s.state.showGames(Repeated(s.state.allGames(), 3));
         Navs(s, {VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight,
                  VLTNavRight, VLTNavRight, VLTNavRight});
         s.state.showGames(Repeated(s.state.allGames(), 4));
     }},
    {"notice-offline",
     [](CatalogScene& s) {
         s.notice = "Offline: showing the games you already had.";
         s.noticeColor = VLTStyle::Gold;
     }},
    // No catalog and none cached: the empty state names the server that did not answer, with Retry.
    {"empty-no-catalog",
     [](CatalogScene& s) {
         s.state.showGames({});
         s.state.offerRetry(true);
         s.notice = VLTCatalogTexts::noCatalog("https://hub.example.org/veltrano/");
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
         Navs(s, {VLTNavSelect, VLTNavDown, VLTNavSelect, VLTNavSelect}, SignedIn);
         s.state.finishRequest("star-catcher", QString("no connection to the server"));
     }},
    // A server's message of any length stays inside the panel: two lines, then cut.
    {"overlay-report-long-error",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight});
         Navs(s, {VLTNavSelect, VLTNavSelect, VLTNavSelect}, SignedIn);
         s.state.finishRequest("star-catcher",
                               QString("the report service is being moved to a new data centre tonight and "
                                       "cannot accept anything until it is back; every report sent meanwhile "
                                       "is refused with this very long explanation, ")
                                   .repeated(3));
     }},
    {"overlay-report-confirm",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight});
         Navs(s, {VLTNavSelect, VLTNavDown, VLTNavDown, VLTNavSelect}, SignedIn);
     }},
    // "Something else" with a comment longer than its field: its end and the caret stay in sight.
    {"overlay-report-comment",
     [](CatalogScene& s) {
         Navs(s, {VLTNavDown, VLTNavRight, VLTNavRight, VLTNavRight, VLTNavRight});
         Navs(s, {VLTNavSelect}, SignedIn);
         s.state.typeInComment(
             "The stars stop falling after level 3 and the music keeps playing over the menu");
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
    // Forty characters of search: the end and the caret stay in the panel.
    {"overlay-search-long",
     [](CatalogScene& s) {
         s.state.openSearch();
         s.state.typeInSearch("WWWWWWWWWW mmmmmmmmmm WWWWWWWWWW mmmmmmmX");
     }},
    // More genres than rows: the list scrolls to the chosen one, with arrows for the rest.
    {"overlay-genres-scrolled",
     [](CatalogScene& s) {
         QList<VLTGame> games = s.state.allGames();
         for (int k = 0; k < 14; ++k) {
             VLTGame extra = games[k % games.size()];
             extra.gameId += QString("-g%1").arg(k);
             extra.genre = QString("Genre %1").arg(QChar('A' + k));
             games.append(extra);
         }
         s.state.showGames(games);
         Navs(s, {VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect});
         for (int k = 0; k < 15; ++k)
             Navs(s, {VLTNavDown});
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

// In a window that is not 16:9 an overlay dims the bands beside the canvas too.
TEST(CatalogGoldenWide, OverlayDimsTheWholeWindow) {
    CatalogScene scene;
    Navs(scene, {VLTNavDown, VLTNavRight, VLTNavRight});
    scene.state.handleNav(VLTNavSelect, {.signedIn = true, .myStars = 4});
    const QImage picture = scene.draw(QSize(1280, 600));
    const QImage bare = CatalogScene().draw(QSize(1280, 600));
    // The band left of the canvas, where the background is lightest, is darker than without it.
    EXPECT_LT(qGray(picture.pixel(20, 10)), qGray(bare.pixel(20, 10)));
    EXPECT_TRUE(MatchesGolden(picture, "overlay-rate-wide"));
}

// Long labels in the header: the leftmost button keeps clear of the logo.
TEST(CatalogGoldenHeader, LongLabelsKeepClearOfTheLogo) {
    CatalogScene scene;
    QList<VLTGame> games = scene.state.allGames();
    games[0].genre = "Interactive Fiction and Visual Novels";
    scene.state.showGames(games);
    scene.profile = QJsonObject{{"name", "Bartholomäusxyz Example"}};
    Navs(scene,
         {VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect, VLTNavDown, VLTNavDown, VLTNavSelect});
    ASSERT_EQ(scene.state.model().genre, "Interactive Fiction and Visual Novels");
    scene.state.openSearch();
    scene.state.typeInSearch("star catcher deluxe");
    Navs(scene, {VLTNavSelect});
    const QImage picture = scene.draw();
    const qreal logoRight = 56 + 40.0 * VLTStyle::logo().width() / VLTStyle::logo().height();
    EXPECT_GE(scene.hits.search.left(), logoRight + 12);
    EXPECT_TRUE(MatchesGolden(picture, "header-long-labels"));
}

} // namespace
