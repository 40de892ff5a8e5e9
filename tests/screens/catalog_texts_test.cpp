/*
 * Checks the plain-text builders of the catalog screen against fixed inputs: the account and
 * filter buttons, the status line and primary button for each download state, the meta line, and
 * the numbers and thanks messages. Each test calls the builders directly with hand-made games,
 * statuses and profiles, so no widget or server is involved.
 */
#include "screens/catalog_texts.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "tests/screens/catalog_games.h"

using testing_support::MakeGame;
namespace Texts = VLTCatalogTexts;

namespace {

// The label falls back from "name" to "nickname" and then to "Account", and only a missing profile
// gives "Sign in". For an address, only the part before "@" is kept, so "@example.org" leaves
// nothing and falls back. Names of 14 characters pass whole, but "Fifteen-letters" (15) becomes 13
// characters plus "…", which is 14 again.
TEST(CatalogTexts, AccountButtonNamesTheSignedInPlayerBriefly) {
    const struct {
        std::optional<QJsonObject> profile;
        const char* label;
    } cases[] = {
        {std::nullopt, "Sign in"},
        {QJsonObject{}, "Account"},
        {QJsonObject{{"name", "Ada Lovelace"}}, "Ada"},
        {QJsonObject{{"name", ""}, {"nickname", "ada.l"}}, "ada.l"},
        {QJsonObject{{"name", "ada@example.org"}}, "ada"},
        {QJsonObject{{"name", "@example.org"}}, "Account"},
        {QJsonObject{{"name", "Fourteen-chars"}}, "Fourteen-chars"},
        {QJsonObject{{"name", "Fifteen-letters"}}, "Fifteen-lette…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts::accountButton(c.profile), c.label);
}

// The query is cut the same way at 12 characters: "thirteen char" (13) becomes 11 characters plus
// "…". An empty query with a genre asks for no match and names only the genre.
TEST(CatalogTexts, FilterButtonsShowTheirFilter) {
    EXPECT_EQ(Texts::searchButton(""), "🔍");
    EXPECT_EQ(Texts::searchButton("twelve chars"), "🔍 twelve chars");
    EXPECT_EQ(Texts::searchButton("thirteen char"), "🔍 thirteen ch…");
    EXPECT_EQ(Texts::genreButton(std::nullopt), "All genres ▾");
    EXPECT_EQ(Texts::genreButton(QString("Puzzle")), "Puzzle ▾");
    EXPECT_EQ(Texts::noMatch("zzz", std::nullopt), "No games match “zzz”.");
    EXPECT_EQ(Texts::noMatch("zzz", QString("Puzzle")), "No games match “zzz” in Puzzle.");
    EXPECT_EQ(Texts::noMatch("", QString("Puzzle")), "No Puzzle games yet.");
}

// The download size of 12,400,000 bytes shows as "12 MB". The first case is the empty status of a
// game that is not installed.
TEST(CatalogTexts, StatusLineAndPrimaryButtonFollowTheGamesState) {
    VLTGame game = MakeGame("g", "G");
    game.downloadSize = 12'400'000;
    const struct {
        VLTGameStatus status;
        const char* line;
        const char* primary;
    } cases[] = {
        {{}, "Download 12 MB once, then play offline.", "Download  ·  12 MB"},
        {{.downloading = true, .done = 3'100'000, .total = 12'400'000},
         "Downloading… 25%  (3.1 MB of 12 MB)",
         "Cancel"},
        {{.downloading = true, .done = 5, .total = 0}, "Downloading… 0%  (0.0 MB of 12 MB)", "Cancel"},
        {{.installed = true, .downloading = true, .checking = true}, "Checking the game…", "Cancel"},
        {{.error = "the server answered 404"}, "Download failed: the server answered 404", "Retry"},
        {{.installed = true, .update = true, .error = "no network"}, "Download failed: no network", "Play"},
        {{.installed = true, .update = true}, "A new version of this game is available.", "Update"},
        {{.installed = true}, "Downloaded on this computer. Plays offline.", "Play"},
        {{.installed = true, .cardData = true}, "Downloaded. Plays offline.  ·  Memory card saved", "Play"},
        {{.installed = true, .cardData = true, .cardSynced = true},
         "Downloaded. Plays offline.  ·  Memory card synced",
         "Play"},
    };
    // The rows also show which state wins. In progress, 3.1 of 12.4 MB gives 25%. With a total of
    // 0, the share is 0% and the line falls back to the game's own size. Checking overrides
    // downloading in the line. An error shows in the line even for an installed game, but that
    // game keeps "Play" rather than "Retry".
    for (const auto& c : cases) {
        EXPECT_EQ(Texts::statusLine(game, c.status), c.line);
        // The status line is streamed after a failure, so the report names the case that broke.
        EXPECT_EQ(Texts::primaryLabel(game, c.status), c.primary) << c.line;
    }
}

// Empty author, year 0 and empty genre or version each drop out together with their separator. The
// input badges follow after a wider gap. With a package, its author is shown and its release date
// and licence are added after the version.
TEST(CatalogTexts, MetaLineSkipsEmptyPartsAndPrefersThePackagesTexts) {
    VLTGame game = MakeGame("g", "G", "Arcade", "", "Ana");
    game.year = 2024;
    EXPECT_EQ(Texts::metaLine(game, nullptr), "Ana  ·  2024  ·  Arcade  ·  v1.0");
    game.inputs = {"gamepad", "tv_remote"};
    game.author.clear();
    game.year = 0;
    EXPECT_EQ(Texts::metaLine(game, nullptr), "Arcade  ·  v1.0      🎮 Gamepad   📺 TV remote");
    VLTZipInfo package;
    package.author = "Ana B.";
    package.releaseDate = "May 2024";
    package.license = "CC BY 4.0";
    game.inputs.clear();
    EXPECT_EQ(Texts::metaLine(game, &package), "Ana B.  ·  Arcade  ·  v1.0  ·  May 2024  ·  CC BY 4.0");
    game.genre.clear();
    game.version.clear();
    game.inputs = {"gamepad"};
    // With only inputs left, the line starts at the first badge, with no leading separator.
    EXPECT_EQ(Texts::metaLine(game, nullptr), "🎮 Gamepad");
}

// Under a German default locale, 4.25 still rounds to "4.3" with a dot, and 2,500,000 bytes gives
// "2.5 MB".
TEST(CatalogTexts, NumbersUseADotWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Texts::ratingNumbers({4.25, 1234, 0}), "  4.3  (1234)");
    EXPECT_EQ(VLTGame::mb(2'500'000), "2.5 MB");
    // The saved default locale is put back, so later tests in the same process format as before.
    QLocale::setDefault(before);
}

// One star is singular and four are plural. A title holding "%1" and "100%" comes out unchanged,
// so placeholders in a title are not expanded a second time.
TEST(CatalogTexts, ThanksCountStarsInWords) {
    EXPECT_EQ(Texts::thanksForRating("Star Catcher", 1), "Thanks! You gave Star Catcher 1 star.");
    EXPECT_EQ(Texts::thanksForRating("100% %1 Fun", 4), "Thanks! You gave 100% %1 Fun 4 stars.");
    EXPECT_EQ(Texts::thanksForReport("Night Garden"), "Thanks, we will review Night Garden.");
    EXPECT_EQ(Texts::rateButton(0), "★ Rate");
    EXPECT_EQ(Texts::rateButton(4), "Yours ★4");
}

} // namespace
