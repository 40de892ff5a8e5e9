// The shell in this test process, in a real window under Xvfb, playing a small test cartridge:
// a green square on red that moves two pixels right for every frame A is held, so the picture
// tells the game's state and the square's place tells how long A reached the game.
#pragma once

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/game_controllers.h"
#include "player/emulator_view.h"
#include "shell/app_delegate.h"
#include "shell/play_session.h"
#include "tests/shell/run_until.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

// The moving square's cartridge, titled `title`, written into `folder`; its path.
std::string MoverCartridge(const TemporaryFolder& folder, const std::string& title);
// Where the mover's square starts, and how far it moves for each frame A is held.
inline constexpr int MoverStartX = 100;
inline constexpr int MoverStep = 2;
// The left edge of the mover's square in a picture; -1 when the picture has no square (the
// BIOS's start screen, for one).
int SquareX(const QImage& picture);

// The shell with a page for a home screen, its window shown and active. Each test is its own
// process (ctest runs them apart), so each sees its first game.
class PlayFixture : public ::testing::Test {
  protected:
    TemporaryFolder Folder;
    int Argc = 1;
    char Name[12] = "shell_tests";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QApplication> Application;
    std::unique_ptr<veltrano::platform::GameControllers> Controllers;
    std::unique_ptr<VLTAppDelegate> Shell;

    void SetUp() override;
    void TearDown() override;

    VLTEmulatorView* View() const { return Shell->session() ? Shell->session()->view() : nullptr; }
    VLTPlaySession& Session() const { return *Shell->session(); }

    // Plays a cartridge and waits until the cartridge itself runs: the BIOS's start screen,
    // which takes no input, has given way to the mover's square.
    void Play(const std::string& path);

    void Key(int key, bool down = true);
    void Tap(int key);
    // Holds a key for some console frames.
    void Hold(int key, int frames);
    // Waits for the given number of console frames to run.
    void RunFrames(int frames);
    // Waits for the game to run on and draw the picture of what it holds now.
    QImage Settled();
    // What the screen shows where the game is, read back from the display server after a moment
    // for the last picture to be drawn.
    QImage Shown();
    bool FramesStand();
};

} // namespace testing_support
