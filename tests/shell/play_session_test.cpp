// Playing in the real shell, in a real window under Xvfb: the window kept across the first game
// start, the pause menu driven by the keyboard, a virtual controller and a phone over the pad
// protocol, save states compared by picture, a refused state, remapping, and the pause when a
// phone drops. Each test is its own process (ctest runs them apart), so each sees its first game.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSettings>
#include <QWebSocket>
#include <SDL.h>
#include <gtest/gtest.h>

#include "phonepad/pad_registry.h"
#include "phonepad/pad_server.h"
#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "player/emulator_view.h"
#include "screens/credits_view.h"
#include "shell/app_delegate.h"
#include "shell/play_session.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_pad.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace {

using testing_support::TemporaryFolder;

template <typename Condition> bool RunUntil(Condition done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

// A green square on red that moves right for every frame A is held: the picture tells the
// game's state.
constexpr const char* Mover = R"(
    MOV R1, 100
    OUT GPU_ClearColor, 0xFF0000FF
    OUT GPU_SelectedTexture, 0
    OUT GPU_RegionMaxX, 15
    OUT GPU_RegionMaxY, 15
    OUT GPU_DrawingPointY, 172
frame:
    IN R0, INPUT_ButtonA
    IMAX R0, 0
    IMIN R0, 1
    IADD R1, R0
    IADD R1, R0
    OUT GPU_DrawingPointX, R1
    OUT GPU_Command, GPU_ClearScreen
    OUT GPU_Command, GPU_DrawRegion
    WAIT
    JMP frame
)";

std::string Cartridge(const TemporaryFolder& folder, const std::string& title) {
    v32asm::RomContents contents{.program = v32asm::assemble(Mover), .title = title};
    contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{0, 255, 0, 255})});
    const auto rom = v32asm::packCartridge(contents);
    const std::string path = folder.File(title + ".v32");
    testing_support::WriteFile(path, std::string(rom.begin(), rom.end()));
    return path;
}

// The shell in this process with a page for a home screen, its window shown and active.
class PlaySession : public ::testing::Test {
  protected:
    TemporaryFolder Folder;
    int Argc = 1;
    char Name[12] = "shell_tests";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QApplication> Application;
    std::unique_ptr<veltrano::platform::GameControllers> Controllers;
    std::unique_ptr<VLTAppDelegate> Shell;

    void SetUp() override {
        Configure([&](VLTConfiguration& c) {
            c.support = QString::fromStdString(Folder.File("support"));
            c.noRelay = true;
        });
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Folder.File("config")));
        qputenv("SDL_AUDIODRIVER", "dummy");
        qputenv("QT_QPA_PLATFORM", "xcb");
        Application = std::make_unique<QApplication>(Argc, Argv);
        QApplication::setOrganizationName("Veltrano");
        QApplication::setApplicationName("Veltrano");
        Controllers = std::make_unique<veltrano::platform::GameControllers>();
        VLTPhonePad::UseControllers(Controllers.get());
        Shell = std::make_unique<VLTAppDelegate>(
            *Controllers, VLTAppDelegate::Setup{.makeCatalog = [] { return new VLTCreditsView(); },
                                                .resourceFolder = {},
                                                .connectServer = {}});
        Shell->launch();
        ASSERT_TRUE(
            RunUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 10));
    }

    void TearDown() override {
        if (Shell && Shell->playing()) Shell->gameEnded();
        Shell.reset();
        Controllers.reset();
        Application.reset();
    }

    VLTEmulatorView* View() const { return Shell->session() ? Shell->session()->view() : nullptr; }
    VLTPlaySession& Session() const { return *Shell->session(); }

    // Plays a cartridge and waits until it has run some frames.
    void Play(const std::string& path) {
        Shell->playFile(QString::fromStdString(path));
        ASSERT_TRUE(RunUntil([this] { return View() && View()->isRunning() && View()->frames() > 20; }, 60));
    }

    void Key(int key, bool down = true) {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &event);
    }
    void Tap(int key) {
        Key(key);
        Key(key, false);
        QCoreApplication::processEvents();
    }
    // Holds a key for some console frames.
    void Hold(int key, int frames) {
        Key(key);
        const int64_t until = View()->frames() + frames;
        RunUntil([&] { return View()->frames() >= until; }, 30);
        Key(key, false);
    }
    // Waits for the game to run on and draw the picture of what it holds now.
    QImage Settled() {
        const int64_t until = View()->frames() + 10;
        RunUntil([&] { return View()->frames() >= until; }, 30);
        return View()->picture();
    }
    bool FramesStand() {
        const int64_t frames = View()->frames();
        RunFor(0.5);
        return View()->frames() == frames;
    }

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
        Play(Cartridge(Folder, "Mover"));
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
    const std::string mover = Cartridge(Folder, "Mover");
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
    Play(Cartridge(Folder, "Other"));
    Tap(Qt::Key_F5);
    EXPECT_EQ(Session().notice(), "Saved slot 1");
    const QString foreign = Session().stateSlots().StatePath(0);
    Shell->gameEnded();
    Play(mover);
    // The slots outlived the game: slot 2 loads into a new game of the same cartridge.
    EXPECT_TRUE(Session().stateSlots().Describe(1).Used);
    ASSERT_TRUE(QFile::copy(foreign, Session().stateSlots().StatePath(2)));
    Tap(Qt::Key_P);
    const std::optional<std::vector<uint8_t>> before = View()->saveState();
    Session().loadSlot(2);
    EXPECT_EQ(Session().notice(), "Slot 3 was saved by another version of the game or console");
    EXPECT_EQ(View()->saveState(), before);
    Session().loadSlot(1);
    EXPECT_EQ(Session().notice(), "Loaded slot 2");
    Tap(Qt::Key_Escape);
    EXPECT_EQ(Settled(), saved);
}

TEST_F(PlaySession, VolumeAndRemappingAreStoredAndUsed) {
    Play(Cartridge(Folder, "Mover"));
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
}

TEST_F(PlaySession, ControllerAndPhoneOpenTheMenuAndADroppedPhonePauses) {
    testing_support::VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(VLTPhonePad::Start());
    Play(Cartridge(Folder, "Mover"));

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
