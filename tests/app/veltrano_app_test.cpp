// The veltrano program end to end, in a real window under Xvfb with SDL's dummy audio driver:
// it plays a cartridge, follows a VELTRANO_TEST script, takes screenshots and leaves the
// memory card behind; asked for help or given a bad cartridge, it answers before any window opens.
#include <QSettings>
#include <array>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;
using testing_support::ReadFile;

struct Outcome {
    int Status;
    std::string Output; // standard output and standard error together
};

// Runs the program without Xvfb: these answers must come before any window could open.
Outcome RunWithoutWindow(const std::string& environment, const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                                environment + " timeout 30 " + VELTRANO_PROGRAM + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    Outcome outcome{-1, ""};
    std::array<char, 4096> block;
    for (size_t n; (n = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
        outcome.Output.append(block.data(), n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) outcome.Status = WEXITSTATUS(status);
    return outcome;
}

TEST(VeltranoCommandLine, AnswersBeforeAnyWindowOpens) {
    TemporaryFolder folder;
    const std::string missing = folder.File("missing.v32");
    struct Case {
        std::string Environment, Arguments;
        int Status;
        std::string Output;
    };
    // Help and version need no display at all; Qt's options are taken out before the rest is read,
    // which takes Qt started, here on its offscreen platform.
    const Case cases[] = {
        {"QT_QPA_PLATFORM=xcb", "--help", 0, "Usage: veltrano [options] [cartridge]\n"},
        {"QT_QPA_PLATFORM=xcb", "--version", 0, "veltrano 0."},
        {"QT_QPA_PLATFORM=offscreen", "-qwindowgeometry 800x800 '" + missing + "'", 1,
         "veltrano: cannot open " + missing + ": No such file or directory\n"},
        {"QT_QPA_PLATFORM=offscreen", "'" + folder.Path().string() + "'", 1, ": Is a directory\n"},
        // No display at all: the plain line still, not the platform plugin's failure.
        {"QT_QPA_PLATFORM=xcb", "'" + missing + "'", 1,
         "veltrano: cannot open " + missing + ": No such file or directory\n"},
        {"QT_QPA_PLATFORM=offscreen", "--fullscreen", 2, "veltrano: unknown option '--fullscreen'\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWithoutWindow(c.Environment, c.Arguments);
        EXPECT_EQ(outcome.Status, c.Status) << c.Arguments << "\n" << outcome.Output;
        EXPECT_NE(outcome.Output.find(c.Output), std::string::npos) << c.Arguments << "\n" << outcome.Output;
    }
}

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
    ASSERT_EQ(Run("90 shot " + wide + "; 91 exit", "1000x400"), 0);

    const QImage bars(QString::fromStdString(tall));
    ASSERT_EQ(bars.size(), QSize(800, 800));
    EXPECT_TRUE(IsColor(bars.pixel(400, 10), 0, 0, 0));   // bar above
    EXPECT_TRUE(IsColor(bars.pixel(400, 790), 0, 0, 0));  // bar below
    EXPECT_TRUE(IsColor(bars.pixel(10, 400), 255, 0, 0)); // picture reaches the sides
    const QImage sides(QString::fromStdString(wide));
    ASSERT_EQ(sides.size(), QSize(1000, 400));
    EXPECT_TRUE(IsColor(sides.pixel(10, 200), 0, 0, 0));   // bar left
    EXPECT_TRUE(IsColor(sides.pixel(990, 200), 0, 0, 0));  // bar right
    EXPECT_TRUE(IsColor(sides.pixel(500, 10), 255, 0, 0)); // picture reaches the top

    // Runs sized by the hooks leave no remembered window behind for the next ordinary launch.
    const QSettings settings(QString::fromStdString(Folder.File("config/Veltrano/Veltrano.conf")),
                             QSettings::IniFormat);
    EXPECT_FALSE(settings.contains("Veltrano/geometry"));
}

} // namespace
