/*
 * Tests the catalog filter without any screen. Text is folded to lower case without accents, and a
 * query is split into tokens on whitespace. setGames gives the filter its catalog, and
 * filter(genre, query) returns the games where every token occurs in the title, summary, author or
 * genre. The genre, when given, must match exactly, and at most 64 games come back in catalog
 * order. A separate check covers the distinct, sorted genre list.
 */
#include "screens/catalog_filter.h"

#include <gtest/gtest.h>

#include "tests/screens/catalog_games.h"

using testing_support::MakeGame;
using testing_support::MakeGames;

using testing_support::GameIds;

namespace {

TEST(CatalogFilter, FoldingIgnoresCaseAndAccents) {
    EXPECT_EQ(VLTCatalogFilter::fold("Café"), "cafe");
    EXPECT_EQ(VLTCatalogFilter::fold("ÉCOLE Ångström"), "ecole angstrom");
    // Already decomposed input (e + combining acute) folds the same.
    EXPECT_EQ(VLTCatalogFilter::fold(QString("Cafe") + QChar(0x0301)), "cafe");
    EXPECT_EQ(VLTCatalogFilter::tokens("  Night\tGARDEN  "), QStringList({"night", "garden"}));
    // Blank input gives no tokens, so the empty and blank queries below match every game.
    EXPECT_TRUE(VLTCatalogFilter::tokens(" \t ").isEmpty());
}

TEST(CatalogFilter, EveryTokenMustAppearInTitleSummaryAuthorOrGenre) {
    VLTCatalogFilter filter;
    filter.setGames({MakeGame("cafe", "Café Racer", "Racing", "Deliver coffee fast.", "Zoë"),
                     MakeGame("garden", "Night Garden", "Music", "Lights and sound.", "Ana"),
                     MakeGame("stars", "Star Catcher", "Arcade", "Catch the falling stars.", "Ana")});
    const struct {
        const char* query;
        QStringList ids;
    } cases[] = {
        {"", {"cafe", "garden", "stars"}},
        {"   ", {"cafe", "garden", "stars"}},
        {"CAFE", {"cafe"}},
        {"racer café", {"cafe"}},
        {"zoe", {"cafe"}},      // author
        {"music", {"garden"}},  // genre
        {"falling", {"stars"}}, // summary
        {"ana", {"garden", "stars"}},
        {"ana star", {"stars"}}, // every token
        {"ana racer", {}},
        {"a", {"cafe", "garden", "stars"}}, // inside words
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameIds(filter.filter(std::nullopt, c.query)), c.ids) << c.query;
    EXPECT_EQ(GameIds(filter.filter(QString("Arcade"), "ana")), QStringList({"stars"}));
    // "arcade" differs in case from "Arcade", and genres match exactly, so nothing comes back.
    EXPECT_EQ(GameIds(filter.filter(QString("arcade"), "")), QStringList()); // genres match exactly
}

TEST(CatalogFilter, ShowsAtMostSixtyFourInCatalogOrder) {
    VLTCatalogFilter filter;
    // The games g0..g99 are all titled "Game n", so "game" matches every one and only the cap
    // limits the result.
    filter.setGames(MakeGames(100));
    const QList<VLTGame> shown = filter.filter(std::nullopt, "game");
    ASSERT_EQ(shown.size(), 64);
    EXPECT_EQ(shown.first().gameId, "g0");
    EXPECT_EQ(shown.last().gameId, "g63");
    // The cap counts matching games, not catalog positions.
    const QList<VLTGame> music = filter.filter(QString("Music"), "");
    // Music is every third game from g2 (g2, g5, ..., g98), which makes 33 games, under the cap.
    ASSERT_EQ(music.size(), 33);
    EXPECT_EQ(music.last().gameId, "g98");
}

TEST(CatalogFilter, GenresAreDistinctNonEmptyAndSortedIgnoringCase) {
    const QList<VLTGame> games{MakeGame("a", "A", "puzzle"), MakeGame("b", "B", "Action"),
                               MakeGame("c", "C", ""), MakeGame("d", "D", "arcade"),
                               MakeGame("e", "E", "Action")};
    // Sorting ignores case, giving "Action", "arcade", "puzzle". The empty genre and the second
    // "Action" are dropped.
    EXPECT_EQ(VLTCatalogFilter::genresOf(games), QStringList({"Action", "arcade", "puzzle"}));
}

} // namespace
