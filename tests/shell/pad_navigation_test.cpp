// Pad navigation through the real shell in a real window under Xvfb, with a virtual SDL game
// controller: a press acts at once, a held direction repeats after 0.4 s and then every 0.12 s,
// select acts once, the button that ended a game does nothing until every button is let go, a
// question over the window takes the commands, and a joystick without a standard mapping navigates.
// Neither VELTRANO_NAV nor VELTRANO_SHOT is set: with either, the window stays inactive and pads
// do nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <SDL.h>
#include <gtest/gtest.h>

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "screens/credits_view.h"
#include "shell/app_delegate.h"
#include "style/question.h"
#include "tests/shell/run_until.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_pad.h"

namespace {

using testing_support::RunFor;
using testing_support::RunUntil;

TEST(ShellPadNavigation, PressRepeatSelectAndTheButtonHeldAfterAGame) {
    testing_support::TemporaryFolder folder;
    Configure([&](VLTConfiguration& c) {
        c.support = QString::fromStdString(folder.File("support"));
        c.noRelay = true;
    });
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.File("config")));
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "shell_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);
    testing_support::VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);

    // The home screen is a page that scrolls, so every command leaves a trace.
    VLTAppDelegate shell(
        controllers,
        {.makeCatalog = [] { return new VLTCreditsView(); }, .resourceFolder = {}, .connectServer = {}});
    shell.launch();
    auto page = [&] { return dynamic_cast<VLTCreditsView*>(shell.window()->centralWidget()); };
    ASSERT_TRUE(RunUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 10));
    ASSERT_NE(page(), nullptr);

    // Down: one step at once, the next not before 0.4 s, then every 0.12 s.
    QElapsedTimer held;
    held.start();
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(RunUntil([&] { return page()->scroll() > 0; }, 5));
    EXPECT_EQ(page()->scroll(), 140);
    ASSERT_TRUE(RunUntil([&] { return page()->scroll() >= 280; }, 5));
    EXPECT_GE(held.elapsed(), 400);
    ASSERT_TRUE(RunUntil([&] { return page()->scroll() >= 560; }, 5));
    EXPECT_GE(held.elapsed(), 400 + 2 * 120);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    RunFor(0.2);
    const qreal stopped = page()->scroll();
    RunFor(0.6);
    EXPECT_EQ(page()->scroll(), stopped);

    // Up, pressed twice: one step each.
    for (int press = 0; press < 2; ++press) {
        pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        RunFor(0.2);
        pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
        RunFor(0.1);
    }
    EXPECT_EQ(page()->scroll(), stopped - 280);

    // A selects, once: from a fresh credits page back to the home page, which kept its place.
    const qreal home = page()->scroll();
    shell.showCredits();
    QWidget* credits = shell.window()->centralWidget();
    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(RunUntil([&] { return shell.window()->centralWidget() != credits; }, 5));
    RunFor(0.6);
    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(page()->scroll(), home);

    // A game ends while down is held (as the button that ended it would be): nothing moves until
    // every button was let go.
    shell.playFile(QString(GAMES_FOLDER) + "/gamepad-tester.v32");
    ASSERT_TRUE(shell.playing());
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    RunFor(0.3);
    shell.gameEnded();
    RunFor(1.0);
    EXPECT_EQ(page()->scroll(), home);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    RunFor(0.2);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(RunUntil([&] { return page()->scroll() > home; }, 5));
    EXPECT_EQ(page()->scroll(), home + 140);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    RunFor(0.2);

    // A question over the window takes the pad's commands, and the screen under it none.
    const qreal before = page()->scroll();
    std::optional<int> answer;
    VLTQuestion* question = VLTQuestion::ask(shell.window(), "Quit?", "", {{"Stay"}, {"Quit", true}}, 0,
                                             [&](int chosen) { answer = chosen; });
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_TRUE(RunUntil([&] { return question->focusedAnswer() == 1; }, 5));
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    RunFor(0.2);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }, 5));
    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(page()->scroll(), before);
    RunFor(0.2);

    // A joystick without a standard mapping moves through the screens with the basic profile.
    testing_support::VirtualPad stick(SDL_JOYSTICK_TYPE_UNKNOWN, "Arcade Stick");
    stick.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    ASSERT_TRUE(RunUntil([&] { return page()->scroll() > before; }, 5));
    stick.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    RunFor(0.2);
    answer.reset();
    VLTQuestion::ask(shell.window(), "Quit?", "", {{"Stay"}, {"Quit", true}}, 0,
                     [&](int chosen) { answer = chosen; });
    stick.Press(SDL_CONTROLLER_BUTTON_X, true);
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }, 5));
    EXPECT_EQ(answer, 0); // X is back: the safe answer
    stick.Press(SDL_CONTROLLER_BUTTON_X, false);
}

} // namespace
