// The player's manners around a running game, in the real shell and window under Xvfb: the
// pointer hides over the game and comes back when moved, the desktop's screen saver is held off
// while the game runs (a fake of the desktop's service on a private session bus), fast-forward
// mutes the game, a controller remapped in the pause menu plays with its new button, and an
// unplugged controller pauses the game like a dropped phone.
#include <QMouseEvent>
#include <QSettings>
#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

#include "tests/shell/fake_screen_saver.h"
#include "tests/shell/play_fixture.h"
#include "tests/support/virtual_pad.h"

namespace {

using namespace testing_support;

class PlayManners : public PlayFixture {
  protected:
    bool PointerHidden() const { return View()->cursor().shape() == Qt::BlankCursor; }

    void MovePointer() {
        const QPointF where(20, 20);
        QMouseEvent move(QEvent::MouseMove, where, View()->mapToGlobal(where), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &move);
    }

    // Holds a controller's button for some console frames.
    void HoldPad(VirtualPad& pad, SDL_GameControllerButton button, int frames) {
        pad.Press(button);
        RunFrames(frames);
        pad.Press(button, false);
    }

    bool ControllerConnected() const {
        return RunUntil([this] { return !Controllers->Controllers().empty(); }, 10);
    }
};

TEST_F(PlayManners, ThePointerHidesOverARunningGameAndComesBackWhenMoved) {
    Play(MoverCartridge(Folder, "Mover"));
    // The view's own timer hides it after a moment without movement.
    ASSERT_TRUE(RunUntil([&] { return PointerHidden(); }, 20));
    MovePointer();
    EXPECT_FALSE(PointerHidden());
    ASSERT_TRUE(RunUntil([&] { return PointerHidden(); }, 20));

    // The pause menu needs the pointer.
    Tap(Qt::Key_P);
    ASSERT_TRUE(Session().menuOpen());
    EXPECT_FALSE(PointerHidden());
}

class ScreenSaverWhilePlaying : public PlayFixture {
  protected:
    std::unique_ptr<FakeScreenSaver> ScreenSaver;

    void SetUp() override {
        ScreenSaver = std::make_unique<FakeScreenSaver>();
        PlayFixture::SetUp();
        ASSERT_TRUE(ScreenSaver->Serve());
    }
    void TearDown() override {
        if (Shell && Shell->playing()) Shell->gameEnded();
        Shell.reset();
        ScreenSaver.reset();
        PlayFixture::TearDown();
    }

    bool Inhibited() const { return ScreenSaver->Held().size() == 1; }
    bool Released() const { return ScreenSaver->Held().empty(); }
};

TEST_F(ScreenSaverWhilePlaying, HeldOffWhileTheGameRunsAndLetGoWhenItPausesOrEnds) {
    EXPECT_EQ(ScreenSaver->Requests(), 0); // the home screen leaves the screen saver alone
    Play(MoverCartridge(Folder, "Mover"));
    ASSERT_TRUE(RunUntil([&] { return Inhibited(); }, 10));
    EXPECT_EQ(ScreenSaver->Held().begin()->second, "Playing a game");

    Tap(Qt::Key_P);
    ASSERT_TRUE(Session().menuOpen());
    EXPECT_TRUE(RunUntil([&] { return Released(); }, 10));
    Tap(Qt::Key_P);
    ASSERT_FALSE(Session().menuOpen());
    EXPECT_TRUE(RunUntil([&] { return Inhibited(); }, 10));

    Shell->gameEnded();
    EXPECT_TRUE(RunUntil([&] { return Released(); }, 10));
    EXPECT_EQ(ScreenSaver->Requests(), 2);
}

TEST_F(PlayManners, FastForwardMutesTheGameWhileTabOrTheRightTriggerIsHeld) {
    VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    Play(MoverCartridge(Folder, "Mover"));
    ASSERT_TRUE(ControllerConnected());
    EXPECT_FLOAT_EQ(View()->soundGain(), 1.0f);

    Key(Qt::Key_Tab);
    ASSERT_TRUE(RunUntil([&] { return View()->isFastForwarding(); }, 10));
    EXPECT_FLOAT_EQ(View()->soundGain(), 0.0f);
    // The game plays on, buttons and all.
    const int start = SquareX(View()->picture());
    Hold(Qt::Key_X, 10);
    EXPECT_GE(SquareX(Settled()), start + 10 * MoverStep);
    Key(Qt::Key_Tab, false);
    ASSERT_TRUE(RunUntil([&] { return !View()->isFastForwarding(); }, 10));
    EXPECT_FLOAT_EQ(View()->soundGain(), 1.0f);

    pad.Tilt(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    ASSERT_TRUE(RunUntil([&] { return View()->isFastForwarding(); }, 10));
    EXPECT_FLOAT_EQ(View()->soundGain(), 0.0f);
    pad.Tilt(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    ASSERT_TRUE(RunUntil([&] { return !View()->isFastForwarding(); }, 10));
    EXPECT_FLOAT_EQ(View()->soundGain(), 1.0f);
}

TEST_F(PlayManners, AControllerRemappedInThePauseMenuPlaysWithItsNewButton) {
    VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    Play(MoverCartridge(Folder, "Mover"));
    ASSERT_TRUE(ControllerConnected());
    const std::string guid = Controllers->Controllers().front().Guid;

    // Controls, the controller's page, A (the first row) on the controller's Y.
    Tap(Qt::Key_P);
    for (int k = 0; k < 4; ++k)
        Tap(Qt::Key_Down);
    Tap(Qt::Key_Return);
    Tap(Qt::Key_Right);
    ASSERT_EQ(Session().menu().device, 1);
    Tap(Qt::Key_Return);
    ASSERT_EQ(Session().menu().currentPage(), veltrano::host::PauseMenu::Page::Assigning);
    pad.Press(SDL_CONTROLLER_BUTTON_Y);
    ASSERT_TRUE(RunUntil(
        [&] { return Session().menu().currentPage() == veltrano::host::PauseMenu::Page::Controls; }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_TRUE(QSettings()
                    .value("controls/controllers/" + QString::fromStdString(guid))
                    .toString()
                    .contains(QString("8=%1").arg(int(veltrano::platform::Control::Y))));
    Tap(Qt::Key_Escape);
    Tap(Qt::Key_Escape);
    ASSERT_FALSE(Session().menuOpen());

    // The game reads A from the controller's Y now, and no longer from its A.
    const int start = SquareX(Settled());
    HoldPad(pad, SDL_CONTROLLER_BUTTON_A, 10);
    EXPECT_EQ(SquareX(Settled()), start);
    HoldPad(pad, SDL_CONTROLLER_BUTTON_Y, 10);
    EXPECT_GE(SquareX(Settled()), start + 10 * MoverStep);
}

TEST_F(PlayManners, AnUnpluggedControllerPausesTheGameUntilItIsBack) {
    auto pad = std::make_unique<VirtualPad>(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Test Pad");
    Play(MoverCartridge(Folder, "Mover"));
    ASSERT_TRUE(ControllerConnected());

    pad.reset(); // unplugged
    ASSERT_TRUE(RunUntil([&] { return Session().menuOpen(); }, 10));
    EXPECT_TRUE(FramesStand());
    ASSERT_EQ(View()->lostPads().size(), 1u);
    EXPECT_EQ(veltrano::host::LostPadText(View()->lostPads()[0]), "P1 (Test Pad) lost the connection");

    // Plugged in again, the game plays on by itself.
    pad = std::make_unique<VirtualPad>(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Test Pad");
    ASSERT_TRUE(RunUntil([&] { return !Session().menuOpen(); }, 10));
    const int64_t frames = View()->frames();
    EXPECT_TRUE(RunUntil([&] { return View()->frames() > frames + 10; }, 10));
}

} // namespace
