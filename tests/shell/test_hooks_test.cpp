/*
 * Checks the test hooks' parsers: a navigation script becomes timed steps, a window size is read
 * in either of two written forms, and the hook delay falls back to three seconds on missing or
 * unusable text.
 */
#include "shell/test_hooks.h"

#include <gtest/gtest.h>

namespace {

using namespace veltrano::host;

// With a delay of 3 the script starts at 0.8 × 3 = 2.4. "+1" moves the clock to 3.4 without making
// a step, and both downs land there. "+0.5" then moves it to 3.9, and "ok" becomes a select.
TEST(TestHooks, NavScriptTimesItsStepsFromEightTenthsOfTheDelay) {
    const auto steps = ParseNavScript("+1,down,down,+0.5,ok", 3);
    const std::vector<ScriptedStep> expected{
        {3.4, VLTNavDown, {}}, {3.4, VLTNavDown, {}}, {3.9, VLTNavSelect, {}}};
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        EXPECT_NEAR(steps[k].at, expected[k].at, 1e-9);
        EXPECT_EQ(steps[k].nav, expected[k].nav);
    }
}

TEST(TestHooks, NavScriptTypesAndIgnoresWhatItDoesNotKnow) {
    // Upper-case "OK", unknown words and non-numeric or infinite waits make no step. A bare "t:"
    // still types an empty text.
    const auto steps = ParseNavScript("t:star,OK,jump,+x,+inf,left,right,up,back,t:", 1);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0], (ScriptedStep{0.8, std::nullopt, "star"}));
    EXPECT_EQ(steps[1].nav, VLTNavLeft);
    EXPECT_EQ(steps[2].nav, VLTNavRight);
    EXPECT_EQ(steps[3].nav, VLTNavUp);
    EXPECT_EQ(steps[4].nav, VLTNavBack);
    EXPECT_EQ(steps[5], (ScriptedStep{0.8, std::nullopt, ""}));
    EXPECT_TRUE(ParseNavScript("", 3).empty());
}

TEST(TestHooks, WindowSizeInEitherForm) {
    const std::pair<const char*, std::optional<QSize>> cases[] = {
        {"1280x720", QSize(1280, 720)}, {"{1280, 720}", QSize(1280, 720)}, {" 800 x 600 ", QSize(800, 600)},
        {"1024,576", QSize(1024, 576)}, {"{0, 720}", std::nullopt},        {"1280", std::nullopt},
        {"wide", std::nullopt},         {"-5x10", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(ParseWindowSize(text), size) << text;
}

// A negative delay falls back to three seconds, just like unreadable text, rather than being
// clamped to zero.
TEST(TestHooks, DelayDefaultsToThreeSeconds) {
    const QString half = "0.5", junk = "soon", negative = "-1";
    EXPECT_EQ(HookDelay(nullptr), 3);
    EXPECT_EQ(HookDelay(&half), 0.5);
    EXPECT_EQ(HookDelay(&junk), 3);
    EXPECT_EQ(HookDelay(&negative), 3);
}

} // namespace
