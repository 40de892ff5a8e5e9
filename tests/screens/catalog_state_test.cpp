/*
 * Drives VLTCatalogState without drawing. Each command goes through handleNav together with facts
 * about the selected game and player: installed, downloading, card data, signed in and my stars.
 * The test reads the focus, selection, overlay, query and scroll from the model. The fixture shows
 * ten games before each test. The cases cover header and strip navigation, the details controls,
 * two-press confirmations whose expiry is matched by generation, search and report text editing,
 * overlays by pad and by mouse, a scrolling genre list and the strip's scroll arithmetic.
 */
#include "screens/catalog_state.h"

#include <functional>
#include <gtest/gtest.h>

#include "contract/reports.h"
#include "navigation/navigation.h"
#include "tests/screens/catalog_games.h"

using testing_support::GameIds;
using testing_support::MakeGame;
using testing_support::MakeGames;
using Action = VLTCatalogAction;

namespace {

const VLTSelectionFacts NotInstalled{};
const VLTSelectionFacts Installed{.installed = true};
const VLTSelectionFacts InstalledWithCard{.installed = true, .cardData = true};
const VLTSelectionFacts SignedIn{.signedIn = true};

struct CatalogState : testing::Test {
    VLTCatalogState state;
    // The reference to the model is read after each command, so checks see the state's latest
    // values.
    const VLTCatalogModel& model = state.model();

    // The games are g0..g9, titled "Game n", with genres cycling Arcade, Puzzle, Music.
    void SetUp() override { state.showGames(MakeGames(10)); }
    // The facts default to a game that is not installed and a player who is signed out.
    Action Nav(VLTNav nav, const VLTSelectionFacts& facts = NotInstalled) {
        return state.handleNav(nav, facts);
    }
    void Navs(std::initializer_list<VLTNav> navs, const VLTSelectionFacts& facts = NotInstalled) {
        for (VLTNav nav : navs)
            Nav(nav, facts);
    }
};

TEST_F(CatalogState, HeaderButtonsAreWalkedRightToLeft) {
    Nav(VLTNavUp);
    // Up from the strip lands on Credits, the rightmost header button.
    EXPECT_EQ(model.focus, FocusCredits);
    // Left walks Account, Phone, Genre, Search and stops at Search. Right walks back and stops at
    // Credits.
    const int leftwards[] = {FocusAccount, FocusPhone, FocusGenre, FocusSearch, FocusSearch};
    for (int expected : leftwards) {
        Nav(VLTNavLeft);
        EXPECT_EQ(model.focus, expected);
    }
    const int rightwards[] = {FocusGenre, FocusPhone, FocusAccount, FocusCredits, FocusCredits};
    for (int expected : rightwards) {
        Nav(VLTNavRight);
        EXPECT_EQ(model.focus, expected);
    }
    EXPECT_EQ(Nav(VLTNavSelect), Action::Credits);
    Nav(VLTNavLeft);
    EXPECT_EQ(Nav(VLTNavSelect), Action::Account);
    Nav(VLTNavLeft);
    EXPECT_EQ(Nav(VLTNavSelect), Action::PhonePad);
    // Down from the header returns to the strip.
    Nav(VLTNavDown);
    EXPECT_EQ(model.focus, FocusStrip);
}

TEST_F(CatalogState, StripMovesTheSelectionWithinTheShownGames) {
    // Left at the first card stays at 0, and Right stops at the last card, 9.
    Nav(VLTNavLeft);
    EXPECT_EQ(model.selected, 0);
    Navs({VLTNavRight, VLTNavRight});
    EXPECT_EQ(model.selected, 2);
    for (int i = 0; i < 20; ++i)
        Nav(VLTNavRight);
    EXPECT_EQ(model.selected, 9);
    // Back on the strip keeps the focus there, and Select enters the details on the primary
    // button.
    Nav(VLTNavBack);
    EXPECT_EQ(model.focus, FocusStrip);
    Nav(VLTNavSelect);
    EXPECT_EQ(model.focus, FocusPrimary);
}

TEST_F(CatalogState, DetailsControlsFollowWhatTheGameOffers) {
    struct {
        VLTSelectionFacts facts;
        QList<int> order;
    } cases[] = {
        {NotInstalled, {FocusPrimary, FocusWebsite, FocusRate, FocusShare, FocusReport}},
        {Installed, {FocusPrimary, FocusDelete, FocusWebsite, FocusRate, FocusShare, FocusReport}},
        {InstalledWithCard,
         {FocusPrimary, FocusDelete, FocusClearCard, FocusWebsite, FocusRate, FocusShare, FocusReport}},
        // While downloading neither Delete nor Clear card is offered.
        {{.installed = true, .downloading = true, .cardData = true},
         {FocusPrimary, FocusWebsite, FocusRate, FocusShare, FocusReport}},
    };
    // Each case uses a fresh state of three games. Down enters the details, and eight Rights walk
    // the controls, recording each new focus, so seen is the order offered, ending on Report.
    for (const auto& c : cases) {
        VLTCatalogState fresh;
        fresh.showGames(MakeGames(3));
        fresh.handleNav(VLTNavDown, c.facts);
        QList<int> seen{fresh.model().focus};
        for (int i = 0; i < 8; ++i) {
            fresh.handleNav(VLTNavRight, c.facts);
            if (fresh.model().focus != seen.last()) seen.append(fresh.model().focus);
        }
        EXPECT_EQ(seen, c.order);
        fresh.handleNav(VLTNavDown, c.facts); // down does nothing in the details
        EXPECT_EQ(fresh.model().focus, FocusReport);
        // Up from any details control returns to the strip.
        fresh.handleNav(VLTNavUp, c.facts);
        EXPECT_EQ(fresh.model().focus, FocusStrip);
    }
}

TEST_F(CatalogState, DeleteAndClearCardTakeTwoPressesWithinTheWindow) {
    // For an installed game, Right from Primary reaches Delete.
    Navs({VLTNavDown, VLTNavRight}, Installed);
    ASSERT_EQ(model.focus, FocusDelete);
    // The first Select arms Delete. A second Select in time deletes, disarms and puts the focus
    // back on Primary.
    EXPECT_EQ(Nav(VLTNavSelect, Installed), Action::ArmDelete);
    EXPECT_TRUE(model.confirmDelete);
    EXPECT_EQ(Nav(VLTNavSelect, Installed), Action::Delete);
    EXPECT_FALSE(model.confirmDelete);
    EXPECT_EQ(model.focus, FocusPrimary);

    // A second press after the window ran out only arms again.
    Nav(VLTNavRight, Installed);
    EXPECT_EQ(Nav(VLTNavSelect, Installed), Action::ArmDelete);
    // confirmationGeneration tags this arming, and expiring with it disarms. After the arming is
    // renewed, the old tag no longer matches, so the new arming stays.
    const int stale = state.confirmationGeneration();
    state.expireConfirmation(stale);
    EXPECT_FALSE(model.confirmDelete);
    EXPECT_EQ(Nav(VLTNavSelect, Installed), Action::ArmDelete);
    // An older window running out does not disarm the newer one.
    state.expireConfirmation(stale);
    EXPECT_TRUE(model.confirmDelete);

    // Moving away disarms.
    Nav(VLTNavRight, InstalledWithCard);
    EXPECT_FALSE(model.confirmDelete);
    ASSERT_EQ(model.focus, FocusClearCard);
    EXPECT_EQ(Nav(VLTNavSelect, InstalledWithCard), Action::ArmClearCard);
    Nav(VLTNavLeft, InstalledWithCard);
    EXPECT_FALSE(model.confirmCard);
    Nav(VLTNavRight, InstalledWithCard);
    EXPECT_EQ(Nav(VLTNavSelect, InstalledWithCard), Action::ArmClearCard);
    EXPECT_EQ(Nav(VLTNavSelect, InstalledWithCard), Action::ClearCard);
    EXPECT_EQ(model.focus, FocusPrimary);
}

TEST_F(CatalogState, SelectingAnotherGameDisarmsDelete) {
    Navs({VLTNavDown, VLTNavRight}, Installed);
    Nav(VLTNavSelect, Installed);
    // Hovering card 4 selects it, and the selection change disarms Delete.
    state.hoverControl(FocusStrip, 4);
    EXPECT_FALSE(model.confirmDelete);
    EXPECT_EQ(model.selected, 4);
}

TEST_F(CatalogState, FilteringEmptyListMovesDetailsFocusToSearch) {
    state.openSearch();
    // "game 3" matches only g3, and Select ends the search on the strip. For a game that is not
    // installed, Right from Primary reaches Website.
    state.typeInSearch("game 3");
    Nav(VLTNavSelect);
    ASSERT_EQ(model.focus, FocusStrip);
    Navs({VLTNavDown, VLTNavRight});
    ASSERT_EQ(model.focus, FocusWebsite);
    // The new catalog lacks g3 and the query still filters, so no game shows. The focus falls back
    // to Search, and Down cannot leave it.
    state.showGames({MakeGame("other", "Other")}); // a new catalog without the game
    EXPECT_TRUE(model.games.isEmpty());
    EXPECT_EQ(model.focus, FocusSearch);
    EXPECT_EQ(model.game(), nullptr);
    Nav(VLTNavDown);
    EXPECT_EQ(model.focus, FocusSearch);
}

TEST_F(CatalogState, NewCatalogKeepsTheSelectedGameAndDropsAVanishedGenre) {
    // Three Rights select g3. The new catalog drops g0, yet g3 stays selected, so the selection
    // follows the id and not the position.
    Navs({VLTNavRight, VLTNavRight, VLTNavRight});
    QList<VLTGame> games = MakeGames(10);
    games.removeFirst();
    state.showGames(games);
    EXPECT_EQ(model.game()->gameId, "g3");

    // Up and three Lefts reach Genre, and Select opens the list. Choices run from 0 to the number
    // of genres, and choice k picks genres[k-1], so two Downs from 0 pick Music.
    Navs({VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect});
    ASSERT_EQ(model.overlay, OverlayGenres);
    EXPECT_EQ(model.genres, QStringList({"Arcade", "Music", "Puzzle"}));
    Navs({VLTNavDown, VLTNavDown, VLTNavSelect});
    EXPECT_EQ(model.genre, "Music");
    // Without g0, the Music games are g2, g5 and g8.
    EXPECT_EQ(model.games.size(), 3);
    EXPECT_EQ(model.focus, FocusStrip);
    // The new catalog has no Music, so the genre filter is dropped and both games show.
    state.showGames({MakeGame("a", "A", "Arcade"), MakeGame("p", "P", "Puzzle")});
    EXPECT_FALSE(model.genre.has_value());
    EXPECT_EQ(model.games.size(), 2);
}

TEST_F(CatalogState, SearchTypesUpToFortyCharactersAndBackRestores) {
    state.typeInSearch("x"); // closed: typing does nothing
    EXPECT_EQ(model.query, "");
    state.openSearch();
    EXPECT_EQ(model.focus, FocusSearch);
    // U+F700 and the tab are dropped, leaving "game 1", which only g1 matches.
    state.typeInSearch(QString("game 1") + QChar(0xF700) + QChar(9)); // function key, tab
    EXPECT_EQ(model.query, "game 1");
    EXPECT_EQ(model.games.size(), 1);
    // Back inside the search overlay empties the query and restores all ten games, with the focus
    // left on Search.
    Nav(VLTNavBack);
    EXPECT_EQ(model.query, "");
    EXPECT_EQ(model.games.size(), 10);
    EXPECT_EQ(model.overlay, OverlayNone);
    EXPECT_EQ(model.focus, FocusSearch);

    state.openSearch();
    // Typing stops at 40 characters.
    state.typeInSearch(QString(50, 'a'));
    EXPECT_EQ(model.query.size(), 40);
    // Backspace and delete remove whole characters, accents and all.
    state.typeInSearch(QString("\b\x7f") + QString("e") + QChar(0x0301));
    // Forty a's less two deletions leaves 38. The "e" and its combining accent count as one
    // character, so the next backspace removes both.
    EXPECT_EQ(model.query, QString(38, 'a') + "e" + QChar(0x0301));
    state.typeInSearch("\b");
    EXPECT_EQ(model.query, QString(38, 'a'));
    Nav(VLTNavSelect); // no game matches: the focus stays on search
    EXPECT_EQ(model.overlay, OverlayNone);
    EXPECT_EQ(model.focus, FocusSearch);
    EXPECT_TRUE(model.games.isEmpty());
}

TEST_F(CatalogState, RateAndReportAskSignedOutPlayersToSignIn) {
    // For a game that is not installed, the controls run Primary, Website, Rate.
    Navs({VLTNavDown, VLTNavRight, VLTNavRight});
    ASSERT_EQ(model.focus, FocusRate);
    // Signed out, Rate opens the sign-in overlay, and overlayForReport tells whether Rate or
    // Report asked.
    Nav(VLTNavSelect);
    EXPECT_EQ(model.overlay, OverlaySignIn);
    EXPECT_FALSE(model.overlayForReport);
    // Two Rights reach choice 1, which the next Select shows is "Not now".
    Navs({VLTNavRight, VLTNavRight});
    EXPECT_EQ(model.choice, 1);
    EXPECT_EQ(Nav(VLTNavSelect), Action::None); // "Not now"
    EXPECT_EQ(model.overlay, OverlayNone);

    // From Rate, two Rights reach Report, whose sign-in overlay is marked as for the report. Its
    // "Sign in" returns Account.
    Navs({VLTNavRight, VLTNavRight, VLTNavSelect});
    EXPECT_EQ(model.overlay, OverlaySignIn);
    EXPECT_TRUE(model.overlayForReport);
    EXPECT_EQ(Nav(VLTNavSelect), Action::Account); // "Sign in"
}

TEST_F(CatalogState, RatingStartsFromMyStarsAndStaysWithinOneToFive) {
    Navs({VLTNavDown, VLTNavRight, VLTNavRight});
    // With myStars 2 the overlay opens at choice 2, and Left stops at 1.
    state.handleNav(VLTNavSelect, {.signedIn = true, .myStars = 2});
    EXPECT_EQ(model.overlay, OverlayRate);
    EXPECT_EQ(model.choice, 2);
    Navs({VLTNavLeft, VLTNavLeft, VLTNavLeft});
    EXPECT_EQ(model.choice, 1);
    // After Back, reopening signed in without my stars starts at 5, and Right cannot pass 5.
    Nav(VLTNavBack);
    Nav(VLTNavSelect, SignedIn);
    EXPECT_EQ(model.choice, 5);
    Nav(VLTNavRight);
    EXPECT_EQ(model.choice, 5);
    // The rating is sent, and the overlay shows the saving text until finishRequest.
    EXPECT_EQ(Nav(VLTNavSelect), Action::SendRating);
    EXPECT_TRUE(model.sending);
    EXPECT_EQ(model.overlayMessage, "Saving…");
    // Nothing moves while the request is out.
    Navs({VLTNavLeft, VLTNavBack});
    EXPECT_EQ(model.choice, 5);
    EXPECT_EQ(model.overlay, OverlayRate);
    // finishRequest applies only to the overlay's game, g0 here, and returns whether it applied.
    // An error keeps the overlay open with the message.
    EXPECT_FALSE(state.finishRequest("g5", std::nullopt)); // another game's answer
    EXPECT_TRUE(state.finishRequest("g0", QString("no connection to the server")));
    EXPECT_EQ(model.overlayMessage, "Could not save it: no connection to the server");
    Nav(VLTNavLeft); // any other command clears the message
    EXPECT_FALSE(model.overlayMessage.has_value());
    // Select sends again, and a success closes the overlay.
    Nav(VLTNavSelect);
    EXPECT_TRUE(state.finishRequest("g0", std::nullopt));
    EXPECT_EQ(model.overlay, OverlayNone);
    // An answer after the overlay closed changes nothing.
    EXPECT_FALSE(state.finishRequest("g0", QString("late")));
}

TEST_F(CatalogState, ReportChoosesAmongFourReasons) {
    // Left on Primary stays there. Four Rights walk Website, Rate, Share, Report for a game that
    // is not installed.
    Navs({VLTNavDown, VLTNavLeft});
    for (int i = 0; i < 4; ++i)
        Nav(VLTNavRight);
    ASSERT_EQ(model.focus, FocusReport);
    Nav(VLTNavSelect, SignedIn);
    EXPECT_EQ(model.overlay, OverlayReport);
    EXPECT_EQ(model.choice, 0);
    // Up at the first reason stays there, and Down stops at the fourth, index 3.
    Nav(VLTNavUp);
    EXPECT_EQ(model.choice, 0);
    Navs({VLTNavDown, VLTNavDown, VLTNavDown, VLTNavDown});
    EXPECT_EQ(model.choice, 3);
    // Asked once more; moving to another reason asks again.
    EXPECT_EQ(Nav(VLTNavSelect), Action::None);
    EXPECT_EQ(model.overlayMessage, "Send this report? Select again to send it.");
    Nav(VLTNavUp);
    EXPECT_FALSE(model.overlayMessage.has_value());
    Nav(VLTNavDown);
    // After a move the question is asked again: the first Select asks, the second sends, and the
    // server's error is then shown.
    EXPECT_EQ(Nav(VLTNavSelect), Action::None);
    EXPECT_EQ(Nav(VLTNavSelect), Action::SendReport);
    EXPECT_EQ(model.overlayMessage, "Sending…");
    EXPECT_TRUE(state.finishRequest("g0", QString("this game is not in the catalog any more")));
    EXPECT_EQ(model.overlayMessage, "Could not send it: this game is not in the catalog any more");
}

TEST_F(CatalogState, SomethingElseCarriesTheReportsComment) {
    Navs({VLTNavDown, VLTNavLeft});
    for (int i = 0; i < 4; ++i)
        Nav(VLTNavRight);
    Nav(VLTNavSelect, SignedIn);
    ASSERT_EQ(model.overlay, OverlayReport);
    // Words choose "Something else"; a deletion alone changes no reason.
    EXPECT_FALSE(state.typeInComment(QString(QChar(8))));
    EXPECT_TRUE(state.typeInComment("Door 3"));
    EXPECT_EQ(model.choice, VLTCatalogState::OtherReason);
    // The backspace removes the "3" of "Door 3" before the new words are added, and
    // reportCommentToSend trims the trailing space.
    EXPECT_TRUE(state.typeInComment(QString(QChar(8)) + " won't open "));
    EXPECT_EQ(model.reportComment, "Door  won't open ");
    EXPECT_EQ(state.reportCommentToSend(), "Door  won't open");
    // Only "Something else" sends it.
    Nav(VLTNavUp);
    EXPECT_EQ(state.reportCommentToSend(), "");
    Nav(VLTNavDown);
    // The question is asked again when the comment changes after it.
    EXPECT_EQ(Nav(VLTNavSelect), Action::None);
    // Editing after the question clears it, so two more Selects are needed to send.
    state.typeInComment("!");
    EXPECT_FALSE(model.overlayMessage.has_value());
    EXPECT_EQ(Nav(VLTNavSelect), Action::None);
    EXPECT_EQ(Nav(VLTNavSelect), Action::SendReport);
    EXPECT_FALSE(state.typeInComment("more")); // not while sending
    // At most the hub's limit.
    state.finishRequest("g0", QString("no connection to the server"));
    state.typeInComment(QString(400, 'x'));
    EXPECT_EQ(model.reportComment.size(), contract::ReportCommentLimit);
    // A new report starts without words.
    Nav(VLTNavBack);
    Nav(VLTNavSelect, SignedIn);
    EXPECT_EQ(model.reportComment, "");
}

TEST_F(CatalogState, MouseChoosesInOverlaysAndClicksOutsideClose) {
    // A click outside the search overlay ends the search as Select would. The overlay closes, the
    // focus goes to the strip and the query is kept.
    state.openSearch();
    state.typeInSearch("game 2");
    state.clickOutsideOverlay(); // completes the search
    EXPECT_EQ(model.overlay, OverlayNone);
    EXPECT_EQ(model.focus, FocusStrip);
    EXPECT_EQ(model.query, "game 2");

    // Hover puts the focus on Genre. The choice range is 0 to 3: choice 0 and one choice for each
    // of the three genres.
    state.hoverControl(FocusGenre, 0);
    Nav(VLTNavSelect);
    ASSERT_EQ(model.overlay, OverlayGenres);
    EXPECT_EQ(state.choiceRange(), std::make_pair(0, 3));
    state.hoverChoice(2);
    EXPECT_EQ(model.choice, 2);
    // Clicking choice 3 picks Puzzle. No Puzzle game matches "game 2", so no game shows and the
    // focus returns to Genre.
    state.clickChoice(3);
    EXPECT_EQ(model.genre, "Puzzle");
    EXPECT_TRUE(model.games.isEmpty()); // "game 2" is an Arcade game
    EXPECT_EQ(model.focus, FocusGenre);

    state.hoverControl(FocusGenre, 0);
    Nav(VLTNavSelect);
    // A click outside the genre overlay closes it and keeps the genre.
    state.clickOutsideOverlay();
    EXPECT_EQ(model.overlay, OverlayNone);
    EXPECT_EQ(model.genre, "Puzzle");
}

TEST_F(CatalogState, EveryGenreCanBeChosenFromAScrollingList) {
    // Sixteen genres, "Genre A" to "Genre P", with one game each.
    QList<VLTGame> games;
    for (int k = 0; k < 16; ++k)
        games.append(MakeGame(QString("g%1").arg(k), "Game", QString("Genre %1").arg(QChar('A' + k))));
    state.showGames(games);
    Navs({VLTNavUp, VLTNavLeft, VLTNavLeft, VLTNavLeft, VLTNavSelect});
    ASSERT_EQ(model.overlay, OverlayGenres);
    EXPECT_EQ(model.genres.size(), 16);
    // Fifteen Downs reach choice 15, the last genre, and the list scrolls so that it sits on the
    // bottom row.
    for (int k = 0; k < 15; ++k)
        Nav(VLTNavDown);
    EXPECT_EQ(model.choice, 15);
    EXPECT_EQ(model.genreTop, 15 - VLTCatalogState::GenreRows + 1);
    // Back up: the list scrolls only once the choice reaches its top row.
    for (int k = 0; k < 11; ++k)
        Nav(VLTNavUp);
    EXPECT_EQ(model.genreTop, 4);
    Nav(VLTNavUp);
    EXPECT_EQ(model.genreTop, 3);
    // Eleven Downs from choice 3 reach 14, and choice 14 picks genres[13], "Genre N".
    for (int k = 0; k < 11; ++k)
        Nav(VLTNavDown);
    Nav(VLTNavSelect);
    EXPECT_EQ(model.genre, "Genre N");
}

TEST_F(CatalogState, SearchEditsAsAnyTextField) {
    state.openSearch();
    // deleteSearchWord removes the last word and keeps the spaces before it.
    state.typeInSearch("game  one two");
    state.deleteSearchWord();
    EXPECT_EQ(model.query, "game  one ");
    state.deleteSearchWord();
    EXPECT_EQ(model.query, "game  ");
    // Select all: the next key replaces the query, a deletion clears it.
    state.selectAllSearch();
    EXPECT_TRUE(model.querySelected);
    state.typeInSearch("7");
    EXPECT_EQ(model.query, "7");
    EXPECT_EQ(GameIds(model.games), QStringList({"g7"}));
    state.selectAllSearch();
    // With the query selected, a backspace empties it.
    state.typeInSearch(QString(QChar(8)));
    EXPECT_EQ(model.query, "");
    state.typeInSearch("x");
    // clearSearch empties the query and restores all ten games.
    state.clearSearch();
    EXPECT_EQ(model.query, "");
    EXPECT_EQ(model.games.size(), 10);
    // Nothing selected with an empty query, and Back outside the overlay clears a search left on.
    state.selectAllSearch();
    EXPECT_FALSE(model.querySelected);
    state.typeInSearch("9");
    // Select ends the search with only g9 showing. Back, now outside the overlay, empties the
    // query left on.
    Nav(VLTNavSelect);
    ASSERT_EQ(model.games.size(), 1);
    Nav(VLTNavBack);
    EXPECT_EQ(model.query, "");
    EXPECT_EQ(model.games.size(), 10);
}

// The selected card lies wholly inside the strip's window.
bool SelectionInSight(const VLTCatalogModel& model) {
    // Card k starts k·CardPitch into the strip. It is in sight when both its edges lie within
    // scrollX and scrollX + StripWidth.
    const double left = model.selected * VLTCatalogState::CardPitch;
    return left >= model.scrollX &&
           left + VLTCatalogState::CardWidth <= model.scrollX + VLTCatalogState::StripWidth;
}

TEST_F(CatalogState, ScrollStaysWithinTheStripAndTheSelectionFollowsIt) {
    // Ten cards at a pitch of 205, less the 16 after the last card, make a strip 2034 wide. Less
    // the 912-wide window, that leaves 1122 to scroll. A negative scrollBy moves toward the end,
    // and the result is clamped to 0..maxScroll.
    const double max = 10 * 205 - 16 - 912;
    EXPECT_DOUBLE_EQ(state.maxScroll(), max);
    state.scrollBy(-5000);
    EXPECT_DOUBLE_EQ(model.scrollX, max);
    // At 1122, card 5 starts at 1025, before the window, and card 6 at 1230 is the first wholly
    // inside.
    EXPECT_EQ(model.selected, 6); // the first card wholly in sight
    state.scrollBy(100);
    EXPECT_DOUBLE_EQ(model.scrollX, max - 100);
    state.scrollBy(5000);
    EXPECT_DOUBLE_EQ(model.scrollX, 0);
    // At 0, card 3 ends at 3·205+189 = 804, within 912, while card 4 ends at 1009.
    EXPECT_EQ(model.selected, 3); // the last card wholly in sight

    // Six Rights from card 3 select card 9. The strip scrolls just far enough for card 9's right
    // edge to meet the window's, and nine Lefts bring it back to 0.
    for (int i = 0; i < 6; ++i)
        Nav(VLTNavRight);
    EXPECT_DOUBLE_EQ(model.scrollX, 9 * 205 + 189 - 912);
    for (int i = 0; i < 9; ++i)
        Nav(VLTNavLeft);
    EXPECT_DOUBLE_EQ(model.scrollX, 0);

    // With the focus in the header the wheel only scrolls.
    Nav(VLTNavUp);
    state.scrollBy(-5000);
    EXPECT_EQ(model.selected, 0);

    // Fewer cards than fit: nothing to scroll.
    state.showGames(MakeGames(4));
    state.scrollBy(-300);
    EXPECT_DOUBLE_EQ(model.scrollX, 0);
}

TEST_F(CatalogState, TheSelectedCardStaysInSightAfterEveryChange) {
    const struct {
        const char* what;
        std::function<void(VLTCatalogState&)> change;
    } cases[] = {
        {"a new catalog arrives", [](VLTCatalogState& s) { s.showGames(MakeGames(31)); }},
        {"a genre chosen with the mouse",
         [](VLTCatalogState& s) {
             // g27 is an Arcade game (27 mod 3 is 0), so choosing Arcade keeps it.
             s.hoverControl(FocusGenre, 0);
             s.handleNav(VLTNavSelect, NotInstalled);
             s.hoverChoice(1); // Arcade
             s.clickChoice(1);
         }},
        {"a search ended by a click outside it",
         [](VLTCatalogState& s) {
             s.openSearch();
             // "2" matches every title containing a 2, "Game 27" among them.
             s.typeInSearch("2");
             s.clickOutsideOverlay();
         }},
    };
    // Each change runs on a fresh state of thirty games with g27 selected. Afterwards g27 must
    // still be selected, the focus on the strip, and its card in sight.
    for (const auto& change : cases) {
        VLTCatalogState fresh;
        fresh.showGames(MakeGames(30));
        // Twenty-seven Rights select g27, far enough along that the strip has scrolled.
        for (int i = 0; i < 27; ++i)
            fresh.handleNav(VLTNavRight, NotInstalled);
        ASSERT_EQ(fresh.model().game()->gameId, "g27");
        change.change(fresh);
        EXPECT_EQ(fresh.model().game()->gameId, "g27") << change.what;
        EXPECT_EQ(fresh.model().focus, FocusStrip) << change.what;
        EXPECT_TRUE(SelectionInSight(fresh.model())) << change.what;
    }
}

} // namespace
