// The veltrano program end to end, in a real window under Xvfb with SDL's dummy audio driver:
// it plays a cartridge, follows a VELTRANO_TEST script, takes screenshots and leaves the
// memory card behind.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>

#include "temporary_folder.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace {

using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// Red screen with a green 16 x 16 square at (312, 172), the middle of the picture; button A's
// counter goes to memory card word 0 every frame.
constexpr const char* Program = R"(
    OUT GPU_ClearColor, 0xFF0000FF
    OUT GPU_SelectedTexture, 0
    OUT GPU_RegionMaxX, 15
    OUT GPU_RegionMaxY, 15
    OUT GPU_DrawingPointX, 312
    OUT GPU_DrawingPointY, 172
frame:
    OUT GPU_Command, GPU_ClearScreen
    OUT GPU_Command, GPU_DrawRegion
    IN R0, INPUT_ButtonA
    MOV [0x30000000], R0
    WAIT
    JMP frame
)";

class Veltrano : public ::testing::Test {
  protected:
    TemporaryFolder Folder;
    std::string Cartridge = Folder.File("square.v32");

    void SetUp() override {
        v32asm::RomContents contents{.program = v32asm::assemble(Program), .title = "Square"};
        contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{0, 255, 0, 255})});
        const auto rom = v32asm::packCartridge(contents);
        WriteFile(Cartridge, std::string(rom.begin(), rom.end()));
    }

    // Runs the program to the script's end; its exit status.
    int Run(const std::string& script, const std::string& windowSize) {
        // Qt, fontconfig and Mesa keep memory until exit; leak checks belong to the unit tests.
        const std::string command =
            "env ASAN_OPTIONS=detect_leaks=0 VELTRANO_SUPPORT='" + Folder.File("support") +
            "' SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb VELTRANO_TEST='" + script +
            "' timeout 60 xvfb-run -a -s '-screen 0 1600x1000x24' " + VELTRANO_PROGRAM + " '" + Cartridge +
            "' -qwindowgeometry " + windowSize + "+0+0";
        return std::system(command.c_str());
    }
};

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
        {"QT_QPA_PLATFORM=offscreen", "--fullscreen", 2, "veltrano: unknown option '--fullscreen'\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWithoutWindow(c.Environment, c.Arguments);
        EXPECT_EQ(outcome.Status, c.Status) << c.Arguments << "\n" << outcome.Output;
        EXPECT_NE(outcome.Output.find(c.Output), std::string::npos) << c.Arguments << "\n" << outcome.Output;
    }
}

bool IsColor(QRgb pixel, int red, int green, int blue) {
    return std::abs(qRed(pixel) - red) < 8 && std::abs(qGreen(pixel) - green) < 8 &&
           std::abs(qBlue(pixel) - blue) < 8;
}

TEST_F(Veltrano, PlaysTheCartridgeFollowsTheScriptAndKeepsTheCard) {
    const std::string shot = Folder.File("wide.png");
    ASSERT_EQ(Run("0 press a; 90 shot " + shot + "; 91 exit", "1280x720"), 0);
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(1280, 720));
    EXPECT_TRUE(IsColor(image.pixel(10, 10), 255, 0, 0));   // 16:9 fills the window
    EXPECT_TRUE(IsColor(image.pixel(640, 360), 0, 255, 0)); // the square, scaled by 2

    const std::string card = ReadFile(Folder.File("support/saves/square.memc"));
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
}

} // namespace
