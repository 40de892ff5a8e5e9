/*
 * Checks PadNavigator's timing rules by feeding it chosen button bits and chosen times instead of
 * a clock. A direction acts on press and then repeats, select and back act once, and several new
 * bits at once choose one command in a fixed order. A button held over from a game is ignored
 * until everything is released, and over a sheet only up and down repeat. It also checks how
 * controller, phone and basic controller button bits map to navigation bits.
 */
#include "shell/pad_navigation.h"

#include <gtest/gtest.h>

namespace {

using namespace veltrano::host;

// Polls every 1/60 s from `from` up to (not including) `to` with the same bits held; the times at
// which a command came out.
std::vector<std::pair<double, VLTNav>> Hold(PadNavigator& pad, uint32_t bits, double from, double to,
                                            bool sheet = false) {
    std::vector<std::pair<double, VLTNav>> sent;
    // Each poll time is computed from the tick count rather than summed, so there is no drift.
    // From 10 to 11 this gives 60 polls, 10 through 10 + 59/60.
    for (int tick = 0; from + tick / 60.0 < to; ++tick) {
        const double now = from + tick / 60.0;
        if (const auto nav = pad.poll(bits, now, sheet)) sent.emplace_back(now, *nav);
    }
    return sent;
}

TEST(PadNavigation, DirectionActsOnPressThenRepeatsAfterFourTenthsThenEveryTwelveHundredths) {
    PadNavigator pad;
    const auto sent = Hold(pad, NavDown, 10, 11);
    ASSERT_EQ(sent.size(), 6u); // 10, 10.4, 10.52, 10.64, 10.76, 10.88 (1/60 s polls round up)
    EXPECT_EQ(sent[0], std::make_pair(10.0, VLTNavDown));
    // The tolerance is one tick, because a repeat falls on the first poll at or after its due
    // time. The next repeat after 10.88 would be at 11.0, which the range leaves out.
    EXPECT_NEAR(sent[1].first, 10.4, 1 / 60.0);
    for (size_t k = 2; k < sent.size(); ++k)
        EXPECT_NEAR(sent[k].first - sent[k - 1].first, 0.12, 1 / 60.0);
    // Releasing every bit gives no command.
    EXPECT_EQ(pad.poll(0, 11, false), std::nullopt);
}

TEST(PadNavigation, SelectAndBackActOnceWhileHeld) {
    // Each button gets a fresh navigator. Holding it for 2 s is 120 polls, yet it gives a single
    // command.
    for (const auto& [bits, nav] : {std::pair{NavSelect, VLTNavSelect}, std::pair{NavBack, VLTNavBack}}) {
        PadNavigator pad;
        const auto sent = Hold(pad, bits, 0, 2);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second, nav);
    }
}

TEST(PadNavigation, SeveralNewBitsActOnTheFirstInOrder) {
    // Taken together, these cases give the order: Up before Down, Down before Right, Left before
    // Right, Right before Back, and Select before Back.
    const std::pair<uint32_t, VLTNav> cases[] = {{NavUp | NavDown | NavSelect, VLTNavUp},
                                                 {NavRight | NavDown, VLTNavDown},
                                                 {NavRight | NavLeft, VLTNavLeft},
                                                 {NavBack | NavRight, VLTNavRight},
                                                 {NavBack | NavSelect, VLTNavSelect}};
    for (const auto& [bits, nav] : cases) {
        PadNavigator pad;
        EXPECT_EQ(pad.poll(bits, 0, false), nav) << bits;
    }
    // A second button pressed while one is held acts on its own.
    PadNavigator pad;
    pad.poll(NavDown, 0, false);
    // Only the newly pressed bit acts: Select comes out at 0.1, with Down still held and its
    // repeat not yet due.
    EXPECT_EQ(pad.poll(NavDown | NavSelect, 0.1, false), VLTNavSelect);
}

TEST(PadNavigation, ButtonHeldFromTheGameDoesNothingUntilEverythingIsReleased) {
    PadNavigator pad;
    pad.poll(NavBack, 0, false); // the button that ended the game, pressed in the game
    pad.gameEnded();
    // Down, newly pressed at 1 while Back is still held, is ignored too, and so are its repeats.
    EXPECT_TRUE(Hold(pad, NavBack | NavDown, 1, 3).empty()); // neither press nor repeat
    EXPECT_TRUE(Hold(pad, NavDown, 3, 4).empty());           // still not all released
    EXPECT_EQ(pad.poll(0, 4, false), std::nullopt);
    // Only after a poll with no bits (at 4) does a fresh press act again.
    EXPECT_EQ(pad.poll(NavBack, 4.1, false), VLTNavBack);
}

TEST(PadNavigation, OverASheetOnlyUpAndDownRepeat) {
    PadNavigator pad;
    // Up over a sheet repeats on the same schedule as before: 0, 0.4, 0.52, 0.64, 0.76 and 0.88.
    EXPECT_EQ(Hold(pad, NavUp, 0, 1, true).size(), 6u);
    PadNavigator sideways;
    const auto sent = Hold(sideways, NavLeft, 0, 1, true);
    // Left over a sheet gives only its press.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, VLTNavLeft);
}

TEST(PadNavigation, ControllersAndPhonesMapTheirButtons) {
    constexpr uint32_t B = 1, Start = 8, Up = 16, Down = 32, Left = 64, Right = 128, A = 256, X = 512;
    EXPECT_EQ(NavBitsOfController(Up | Down | Left | Right, false), NavUp | NavDown | NavLeft | NavRight);
    EXPECT_EQ(NavBitsOfController(A, false), NavSelect);
    EXPECT_EQ(NavBitsOfController(B, false), NavBack);
    EXPECT_EQ(NavBitsOfController(0, true), NavBack); // the options button
    // Start and X map to nothing for a controller, while on phones Start selects.
    EXPECT_EQ(NavBitsOfController(Start | X, false), 0u);
    EXPECT_EQ(NavBitsOfPhones(Start), NavSelect);
    EXPECT_EQ(NavBitsOfPhones(A | Up), NavSelect | NavUp);
    EXPECT_EQ(NavBitsOfPhones(0x8000), NavBack);
    EXPECT_EQ(NavBitsOfPhones(B | Right), NavBack | NavRight);
    EXPECT_EQ(NavBitsOfPhones(X), 0u);
    // Only the basic profile: the d-pad, A selects, X goes back.
    EXPECT_EQ(NavBitsOfBasicController(Left | A), NavLeft | NavSelect);
    EXPECT_EQ(NavBitsOfBasicController(X), NavBack);
    // Unlike the full controller mapping, where B goes back, the basic profile maps B and Start to
    // nothing.
    EXPECT_EQ(NavBitsOfBasicController(B | Start), 0u);
}

} // namespace
