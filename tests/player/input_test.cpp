// The per-frame input latch and the test script.
#include <gtest/gtest.h>

#include "player/input_latch.h"
#include "player/test_script.h"

namespace {

using veltrano::host::ButtonNamed;
using veltrano::host::InputLatch;
using veltrano::host::TestScript;

constexpr uint32_t A = 1u << 8, Start = 1u << 3;

TEST(InputLatch, ATapBetweenTwoPollsIsSeenOnce) {
    InputLatch latch;
    latch.HandOver({A, 0, 0, 0});
    latch.HandOver({0, 0, 0, 0}); // released before the core polled
    latch.Poll();
    EXPECT_EQ(latch.State(0, 1, 0, 8), 1);
    latch.Poll();
    EXPECT_EQ(latch.State(0, 1, 0, 8), 0);
}

TEST(InputLatch, HeldButtonsAndOutOfRangeQuestions) {
    InputLatch latch;
    latch.HandOver({0, 0, 0, Start});
    latch.Poll();
    latch.HandOver({0, 0, 0, Start});
    latch.Poll();
    EXPECT_EQ(latch.State(3, 1, 0, 3), 1);
    EXPECT_EQ(latch.State(3, 1, 7, 3), 1); // the index is ignored
    EXPECT_EQ(latch.State(3, 2, 0, 3), 0); // not the joypad
    EXPECT_EQ(latch.State(4, 1, 0, 3), 0);
    EXPECT_EQ(latch.State(3, 1, 0, 16), 0);
    latch.Clear();
    latch.Poll();
    EXPECT_EQ(latch.State(3, 1, 0, 3), 0);
}

TEST(TestScript, ButtonNames) {
    EXPECT_EQ(ButtonNamed("START"), Start);
    EXPECT_EQ(ButtonNamed("a"), A);
    EXPECT_EQ(ButtonNamed("b"), 1u);
    EXPECT_EQ(ButtonNamed("select"), 0u);
    EXPECT_EQ(ButtonNamed(""), 0u);
}

TEST(TestScript, CommandsApplyAtTheirFrame) {
    TestScript script(" 0 press start ;2 release start; 1 press A;3 shot /tmp/x.png;4 quit;4 exit");
    EXPECT_EQ(script.Run(0).Shots.size(), 0u);
    EXPECT_EQ(script.Held(), Start);
    script.Run(1);
    EXPECT_EQ(script.Held(), Start | A);
    script.Run(2);
    EXPECT_EQ(script.Held(), A);
    EXPECT_EQ(script.Run(3).Shots, std::vector<std::string>{"/tmp/x.png"});
    const auto last = script.Run(4);
    EXPECT_TRUE(last.Quit);
    EXPECT_TRUE(last.Exit);
}

TEST(TestScript, OddCommandsAreIgnoredOrReadAsWritten) {
    struct Case {
        const char* Script;
        uint32_t HeldAtFrameZero;
    };
    const Case cases[] = {
        {"x press a", A},  // no number counts as frame 0
        {"0  press a", 0}, // a double blank makes an empty field
        {"0 press  a", 0},     {"0 press", 0},    {"0 jump a", 0},
        {"0 press select", 0}, {"0\tpress a", 0}, // fields are split at blanks only
        {"\t0 press a\t", A},                     // tabs around a command are trimmed
    };
    for (const Case& c : cases) {
        TestScript script(c.Script);
        script.Run(0);
        EXPECT_EQ(script.Held(), c.HeldAtFrameZero) << c.Script;
    }
}

TEST(TestScript, FrameZeroForgetsHeldButtons) {
    TestScript script("0 press a;1 press start");
    script.Run(0);
    script.Run(1);
    ASSERT_EQ(script.Held(), A | Start);
    script.Run(0); // a new game starts from frame 0 again
    EXPECT_EQ(script.Held(), A);
    TestScript empty("");
    empty.Run(0);
    EXPECT_EQ(empty.Held(), 0u);
}

} // namespace
