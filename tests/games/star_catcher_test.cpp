// Star Catcher: from the title to play on Start, the ship follows the gamepad, and a game that
// beats the best score leaves it on the memory card, where the next start finds it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/bios/bios_console.h"
#include "tests/games/cartridge_files.h"
#include "tests/support/temporary_folder.h"

namespace {

using bios_testing::BiosConsole;
using ::testing::Contains;
using ::testing::HasSubstr;

// Where the game keeps its state in RAM.
constexpr int StateWord = 0x1000, ScoreWord = 0x1002, ShipXWord = 0x1005;
// The values the game keeps in StateWord; the tests compare Word(StateWord) with them.
constexpr int32_t Title = 0, Playing = 1, GameOver = 2;

// Each test gets its own temporary folder, card file and console. Folder is declared before Card
// and Game, so it exists when they are set up.
class StarCatcher : public ::testing::Test {
  protected:
    // The card is created and loaded before any frame runs, so the game has it from its first
    // frame. Then the clock is fixed, gamepad 0 is connected and 60 frames run before the test
    // body.
    void SetUp() override {
        Card = Folder.File("star-catcher.memc");
        Game.Console.CreateMemoryCard(Card);
        Game.Console.LoadMemoryCard(Card);
        Game.Console.SetCurrentDate(2024, 100);
        Game.Console.SetCurrentTime(12, 0, 0);
        Game.Console.SetGamepadConnection(0, true);
        Game.RunFrames(60);
    }

    // Indexes RAM by word, not by byte, and reads that word as an integer.
    int32_t Word(int address) { return Game.Console.RAM.Words()[address].AsInteger(); }

    // Holds the control for `frames` frames, then runs one frame with it released, so
    // Press(control, 1) takes two frames and leaves the control up.
    void Press(V32::GamepadControls control, int frames) {
        Game.Console.SetGamepadControl(0, control, true);
        Game.RunFrames(frames);
        Game.Console.SetGamepadControl(0, control, false);
        Game.RunFrames(1);
    }

    testing_support::TemporaryFolder Folder;
    std::string Card;
    BiosConsole Game{games_testing::CartridgePath("star-catcher")};
};

TEST_F(StarCatcher, StartsOnTheTitleAndPlaysOnStart) {
    std::vector<std::string> text;
    for (int frame = 0; frame < 60 && !std::ranges::count(text, "Press Start"); ++frame)
        text = Game.NextFrameText();
    EXPECT_THAT(text, Contains("Press Start"));
    EXPECT_THAT(text, Contains("HIGH SCORE 0"));
    EXPECT_EQ(Word(StateWord), Title);

    Press(V32::ButtonStart, 1);
    EXPECT_EQ(Word(StateWord), Playing);
    EXPECT_THAT(Game.NextFrameText(), Contains(HasSubstr("SCORE 0")));
}

TEST_F(StarCatcher, TheShipFollowsTheGamepad) {
    Press(V32::ButtonStart, 1);
    const int32_t middle = Word(ShipXWord);
    // The ship moves 4 per frame, so 10 frames right give middle + 40.
    Press(V32::Right, 10);
    EXPECT_EQ(Word(ShipXWord), middle + 40);
    // A is held from here to the end of the test. At 8 per frame, 10 frames left move the ship 80,
    // from middle + 40 to middle - 40, and 200 more frames must stop it at x 32.
    Game.Console.SetGamepadControl(0, V32::ButtonA, true);
    Press(V32::Left, 10);
    EXPECT_EQ(Word(ShipXWord), middle - 40) << "A flies twice as fast";
    Press(V32::Left, 200);
    EXPECT_EQ(Word(ShipXWord), 32) << "the ship stays on the screen";
}

TEST_F(StarCatcher, KeepsABeatenHighScoreOnTheMemoryCard) {
    Press(V32::ButtonStart, 1);
    // Sitting still in the middle, the rocks find the ship sooner or later.
    for (int frame = 0; frame < 36'000 && Word(StateWord) != GameOver; ++frame)
        Game.RunFrames(1);
    ASSERT_EQ(Word(StateWord), GameOver);
    const int32_t score = Word(ScoreWord);
    EXPECT_GT(score, 0);
    Game.RunFrames(1);
    EXPECT_THAT(Game.NextFrameText(), Contains("New high score!"));

    // The card file must be 1,048,584 bytes, and its int32 at byte 8, read in the host's byte
    // order, must equal the final score.
    const std::string bytes = testing_support::ReadFile(Card);
    ASSERT_EQ(bytes.size(), 1'048'584u);
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + 8, sizeof(stored));
    EXPECT_EQ(stored, score);

    // The next start reads it back.
    Game.Console.UnloadMemoryCard();
    // The first console unloads the card first. Then a second console, given none of SetUp's clock
    // or gamepad settings, loads the same file and runs 120 frames before its text is read.
    BiosConsole again(games_testing::CartridgePath("star-catcher"));
    again.Console.LoadMemoryCard(Card);
    again.RunFrames(120);
    std::vector<std::string> text = again.NextFrameText();
    EXPECT_THAT(text, Contains("HIGH SCORE " + std::to_string(score)));
}

} // namespace
