// The veltrano program end to end, in a real window under Xvfb with SDL's dummy audio driver:
// it plays a cartridge, follows a VELTRANO_TEST script, takes screenshots and leaves the
// memory card behind.
#include <cstring>

#include "app_fixture.h"

namespace {

using namespace app_test;
using testing_support::ReadFile;

TEST_F(Veltrano, PlaysTheCartridgeFollowsTheScriptAndKeepsTheCard) {
    const std::string shot = Folder.File("wide.png");
    ASSERT_EQ(Run("0 press a; 90 shot " + shot + "; 91 exit", "1280x720"), 0);
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(1280, 720));
    EXPECT_TRUE(IsColor(image.pixel(10, 10), 255, 0, 0));   // 16:9 fills the window
    EXPECT_TRUE(IsColor(image.pixel(640, 360), 0, 255, 0)); // the square, scaled by 2

    // A file played from the command line keeps its cards apart from the catalog's games.
    const std::string card = ReadFile(Folder.File("support/saves/local/square.memc"));
    ASSERT_EQ(card.size(), 1'048'584u);
    int32_t held;
    std::memcpy(&held, card.data() + 8, 4);
    EXPECT_GT(held, 0); // the script held A
}

TEST_F(Veltrano, LetterboxesOtherWindowShapes) {
    const std::string tall = Folder.File("tall.png"), wide = Folder.File("wide.png");
    ASSERT_EQ(Run("90 shot " + tall + "; 91 exit", "800x800"), 0);
    ASSERT_EQ(Run("90 shot " + wide + "; 91 exit", "1000x450"), 0);

    const QImage bars(QString::fromStdString(tall));
    ASSERT_EQ(bars.size(), QSize(800, 800));
    EXPECT_TRUE(IsColor(bars.pixel(400, 10), 0, 0, 0));   // bar above
    EXPECT_TRUE(IsColor(bars.pixel(400, 790), 0, 0, 0));  // bar below
    EXPECT_TRUE(IsColor(bars.pixel(10, 400), 255, 0, 0)); // picture reaches the sides
    const QImage sides(QString::fromStdString(wide));
    ASSERT_EQ(sides.size(), QSize(1000, 450));
    EXPECT_TRUE(IsColor(sides.pixel(10, 225), 0, 0, 0));   // bar left
    EXPECT_TRUE(IsColor(sides.pixel(990, 225), 0, 0, 0));  // bar right
    EXPECT_TRUE(IsColor(sides.pixel(500, 10), 255, 0, 0)); // picture reaches the top
}

} // namespace
