// Playing in the real shell, in a real window under Xvfb: the window kept across the first game
// start, the pause menu and notices as the display shows them over the game, the menu driven by
// the keyboard, a virtual controller and a phone over the pad protocol, save states compared by
// picture, a refused state, remapping, and the pause when a phone drops.
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QWebSocket>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "phonepad/pad_registry.h"
#include "phonepad/pad_server.h"
#include "phonepad/phone_pad.h"
#include "style/screen_style.h"
#include "tests/shell/play_fixture.h"
#include "tests/support/virtual_pad.h"

namespace {

using namespace testing_support;

class PlaySession : public PlayFixture {
  protected:
    void WindowKeptAcrossTheFirstGame(bool fullScreen) {
        QMainWindow& window = *Shell->window();
        if (fullScreen) {
            window.showFullScreen();
            ASSERT_TRUE(RunUntil([&] { return window.isFullScreen(); }, 10));
            RunFor(0.5);
        }
        const WId id = window.winId();
        const Qt::WindowStates state = window.windowState();
        const QSize size = window.size();
        Play(MoverCartridge(Folder, "Mover"));
        RunFor(1.0);
        EXPECT_EQ(window.winId(), id);
        EXPECT_EQ(window.windowState(), state);
        EXPECT_EQ(window.size(), size);
        // Full-screen play has no menu bar; the pause menu and leaving full screen bring it back.
        EXPECT_EQ(window.menuBar()->isVisible(), !fullScreen);
        Tap(Qt::Key_P);
        EXPECT_TRUE(window.menuBar()->isVisible());
        Tap(Qt::Key_P);
        EXPECT_EQ(window.menuBar()->isVisible(), !fullScreen);
        Shell->gameEnded();
        RunFor(0.3);
        EXPECT_EQ(window.winId(), id);
        EXPECT_TRUE(window.menuBar()->isVisible());
    }
};

TEST_F(PlaySession, WindowKeptAcrossTheFirstGameStart) {
    WindowKeptAcrossTheFirstGame(false);
}

TEST_F(PlaySession, WindowKeptAcrossTheFirstGameStartInFullScreen) {
    WindowKeptAcrossTheFirstGame(true);
}

TEST_F(PlaySession, KeyboardMenuSavesAndLoadsStatesByPicture) {
    const std::string mover = MoverCartridge(Folder, "Mover");
    Play(mover);
    Hold(Qt::Key_X, 20);
    const QImage saved = Settled();

    // P pauses: no frames while the menu shows.
    Tap(Qt::Key_P);
    ASSERT_TRUE(Session().menuOpen());
    EXPECT_TRUE(FramesStand());
    Tap(Qt::Key_Down);
    Tap(Qt::Key_Return); // Save state
    Tap(Qt::Key_Right);
    Tap(Qt::Key_Return); // slot 2
    EXPECT_EQ(Session().notice(), "Saved slot 2");
    const veltrano::host::SaveSlots& states = Session().stateSlots();
    EXPECT_TRUE(states.Describe(1).Used);
    EXPECT_EQ(states.Describe(1).Thumbnail.size(), QSize(160, 90));
    EXPECT_FALSE(states.Describe(0).Used);
    Tap(Qt::Key_Escape); // back to the main page
    Tap(Qt::Key_Escape); // and back to the game
    ASSERT_FALSE(Session().menuOpen());
    // The first frame after the menu holds back whatever is down by then: X is pressed after it.
    RunFrames(1);

    Hold(Qt::Key_X, 30);
    ASSERT_NE(Settled(), saved);
    Tap(Qt::Key_F8); // the last slot: 2
    EXPECT_EQ(Session().notice(), "Loaded slot 2");
    EXPECT_EQ(Settled(), saved);

    // An empty slot changes nothing and says so.
    Hold(Qt::Key_X, 10);
    const QImage moved = Settled();
    Tap(Qt::Key_P);
    Tap(Qt::Key_Down);
    Tap(Qt::Key_Down);
    Tap(Qt::Key_Return); // Load state, on slot 2
    Tap(Qt::Key_Left);
    Tap(Qt::Key_Return); // slot 1: empty
    EXPECT_EQ(Session().notice(), "Slot 1 is empty");
    EXPECT_TRUE(Session().menuOpen());
    Tap(Qt::Key_Escape);
    Tap(Qt::Key_Escape);
    EXPECT_EQ(Settled(), moved);

    // A state of another cartridge is refused and the game stays exactly as it was.
    Shell->gameEnded();
    Play(MoverCartridge(Folder, "Other"));
    Tap(Qt::Key_F5);
    EXPECT_EQ(Session().notice(), "Saved slot 1");
    const QString foreign = Session().stateSlots().StatePath(0);
    Shell->gameEnded();
    Play(mover);
    // The slots outlived the game: slot 2 loads into a new game of the same cartridge.
    EXPECT_TRUE(Session().stateSlots().Describe(1).Used);
    ASSERT_TRUE(QFile::copy(foreign, Session().stateSlots().StatePath(2)));
    Tap(Qt::Key_P);
    veltrano::host::StateBuffer before, after;
    ASSERT_TRUE(View()->saveState(before));
    Session().loadSlot(2);
    EXPECT_EQ(Session().notice(), "Slot 3 was saved by another version of the game or console");
    ASSERT_TRUE(View()->saveState(after));
    EXPECT_EQ(after, before);
    Session().loadSlot(1);
    EXPECT_EQ(Session().notice(), "Loaded slot 2");
    Tap(Qt::Key_Escape);
    EXPECT_EQ(Settled(), saved);
}

// The game's own window draws the menu and the notices over the game: read back from the display.
TEST_F(PlaySession, TheMenuAndNoticesShowOverTheGame) {
    Play(MoverCartridge(Folder, "Mover"));
    const QTransform canvas = VLTStyle::canvasTransform(View()->size());
    // Left of the panel, where the game shows; inside the panel, left of its buttons; the notice's
    // pill, above its text.
    const QPoint game = canvas.map(QPointF(100, 300)).toPoint();
    const QPoint panel = canvas.map(QPointF(290, 300)).toPoint();
    const QPoint pill = canvas.map(QPointF(512, VLTStyle::CanvasHeight - 41)).toPoint();
    const auto keep = [](const QImage& picture, const char* name) {
        if (const char* folder = std::getenv("VELTRANO_KEEP_SHOTS"))
            picture.save(QString("%1/%2.png").arg(folder, name));
    };

    const QImage playing = Shown();
    keep(playing, "pause-playing");
    EXPECT_EQ(playing.pixelColor(game), QColor(Qt::red));
    EXPECT_EQ(playing.pixelColor(panel), QColor(Qt::red));

    Tap(Qt::Key_P);
    const QImage menu = Shown();
    keep(menu, "pause-menu");
    // The frozen game dimmed around the panel.
    const QColor dimmed = menu.pixelColor(game);
    EXPECT_GT(dimmed.red(), 60);
    EXPECT_LT(dimmed.red(), 130);
    EXPECT_LT(dimmed.green(), 30);
    EXPECT_EQ(menu.pixelColor(panel), QColor::fromRgb(VLTStyle::Panel));

    // Closed again, the game plays on with the notice of a quick save over it, for a moment.
    Tap(Qt::Key_P);
    Tap(Qt::Key_F5);
    const QImage notice = Shown();
    keep(notice, "pause-notice");
    EXPECT_EQ(notice.pixelColor(game), QColor(Qt::red));
    EXPECT_LT(notice.pixelColor(pill).red(), 80);
    EXPECT_GT(notice.pixelColor(pill).blue(), 40);
    EXPECT_TRUE(RunUntil([&] { return Shown().pixelColor(pill) == QColor(Qt::red); }, 10));
}

TEST_F(PlaySession, VolumeAndRemappingAreStoredAndUsed) {
    Play(MoverCartridge(Folder, "Mover"));
    Tap(Qt::Key_P);
    for (int k = 0; k < 5; ++k)
        Tap(Qt::Key_Down); // Volume
    Tap(Qt::Key_Left);
    Tap(Qt::Key_Left);
    Tap(Qt::Key_Return); // mute
    EXPECT_EQ(QSettings().value("player/volume").toInt(), 80);
    EXPECT_TRUE(QSettings().value("player/muted").toBool());

    // Controls: A (the first row) on J.
    Tap(Qt::Key_Up);
    Tap(Qt::Key_Return);
    ASSERT_EQ(Session().menu().currentPage(), veltrano::host::PauseMenu::Page::Controls);
    Tap(Qt::Key_Return);
    ASSERT_EQ(Session().menu().currentPage(), veltrano::host::PauseMenu::Page::Assigning);
    Tap(Qt::Key_J);
    EXPECT_EQ(Session().menu().currentPage(), veltrano::host::PauseMenu::Page::Controls);
    EXPECT_TRUE(
        QSettings().value("controls/keyboard").toString().contains(QString("%1=8").arg(int(Qt::Key_J))));
    Tap(Qt::Key_Escape);
    Tap(Qt::Key_Escape);

    // The game reads A from J now, and no longer from X.
    const int start = SquareX(Settled());
    ASSERT_EQ(start, MoverStartX);
    Hold(Qt::Key_X, 10);
    EXPECT_EQ(SquareX(Settled()), start);
    Hold(Qt::Key_J, 10);
    EXPECT_GE(SquareX(Settled()), start + 10 * MoverStep);
}

TEST_F(PlaySession, ControllerAndPhoneOpenTheMenuAndADroppedPhonePauses) {
    testing_support::VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(VLTPhonePad::Start());
    Play(MoverCartridge(Folder, "Mover"));

    // The guide button opens the menu; the d-pad and A move and select; guide closes it again.
    // SDL announces the virtual controller through the event loop.
    ASSERT_TRUE(RunUntil([&] { return !Controllers->Controllers().empty(); }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_GUIDE);
    ASSERT_TRUE(RunUntil([&] { return Session().menuOpen(); }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_GUIDE, false);
    // Buttons held when the menu opened count only after all were let go (as after a game).
    RunFor(0.2);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(RunUntil([&] { return Session().menu().focus() == 1; }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad.Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil(
        [&] { return Session().menu().currentPage() == veltrano::host::PauseMenu::Page::SaveSlots; }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    RunFor(0.2);
    pad.Press(SDL_CONTROLLER_BUTTON_GUIDE);
    ASSERT_TRUE(RunUntil([&] { return !Session().menuOpen(); }, 10));
    pad.Press(SDL_CONTROLLER_BUTTON_GUIDE, false);

    // A phone takes the next port and opens the menu with its Menu control (bit 14).
    const QString address = QString("ws://127.0.0.1:%1/ws?k=%2")
                                .arg(veltrano::phonepad::RegistryServer().Port())
                                .arg(QString::fromStdString(VLTPhonePad::PairingKey()));
    auto phone = std::make_unique<QWebSocket>();
    QStringList heard;
    const auto connectPhone = [&] {
        phone = std::make_unique<QWebSocket>();
        QObject::connect(phone.get(), &QWebSocket::textMessageReceived,
                         [&](const QString& text) { heard << text; });
        phone->open(QUrl(address));
        ASSERT_TRUE(RunUntil([&] { return phone->state() == QAbstractSocket::ConnectedState; }, 10));
        phone->sendTextMessage(R"({"hello":"Anna","id":"anna-phone"})");
        ASSERT_TRUE(RunUntil([&] { return heard.join(' ').contains("slot"); }, 10));
    };
    connectPhone();
    ASSERT_TRUE(RunUntil(
        [] {
            return VLTPhonePad::presenceOfGamepad(1).What ==
                   veltrano::phonepad::PadPresence::State::Connected;
        },
        10));
    RunFor(0.3);
    phone->sendTextMessage("16384");
    ASSERT_TRUE(RunUntil([&] { return Session().menuOpen(); }, 10));
    phone->sendTextMessage("0");
    RunFor(0.2);
    phone->sendTextMessage("1"); // B: back to the game
    ASSERT_TRUE(RunUntil([&] { return !Session().menuOpen(); }, 10));
    phone->sendTextMessage("0");

    // The phone drops: the game pauses and counts the reservation down, then plays on when the
    // phone is back.
    phone->abort();
    ASSERT_TRUE(RunUntil([&] { return Session().menuOpen(); }, 10));
    EXPECT_TRUE(FramesStand());
    ASSERT_EQ(View()->lostPads().size(), 1u);
    EXPECT_EQ(veltrano::host::LostPadText(View()->lostPads()[0])
                  .rfind("P2 (Anna) lost the connection — waiting ", 0),
              0u);
    heard.clear();
    connectPhone();
    ASSERT_TRUE(RunUntil([&] { return !Session().menuOpen(); }, 10));
    const int64_t frames = View()->frames();
    EXPECT_TRUE(RunUntil([&] { return View()->frames() > frames + 10; }, 10));
    phone->close();
}

} // namespace
