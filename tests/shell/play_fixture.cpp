#include "tests/shell/play_fixture.h"

#include <QKeyEvent>
#include <QScreen>

#include "phonepad/phone_pad.h"
#include "screens/credits_view.h"
#include "tests/support/configure.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace testing_support {

namespace {
// The square's row: it is drawn from y 172 to 187.
constexpr int SquareRow = 180;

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
} // namespace

std::string MoverCartridge(const TemporaryFolder& folder, const std::string& title) {
    v32asm::RomContents contents{.program = v32asm::assemble(Mover), .title = title};
    contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{0, 255, 0, 255})});
    const auto rom = v32asm::packCartridge(contents);
    const std::string path = folder.File(title + ".v32");
    WriteFile(path, std::string(rom.begin(), rom.end()));
    return path;
}

int SquareX(const QImage& picture) {
    if (picture.isNull() || picture.pixelColor(0, 0) != QColor(Qt::red)) return -1;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, SquareRow) == QColor(Qt::green)) return x;
    return -1;
}

void PlayFixture::SetUp() {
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
    ASSERT_TRUE(RunUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 10));
}

void PlayFixture::TearDown() {
    if (Shell && Shell->playing()) Shell->gameEnded();
    Shell.reset();
    Controllers.reset();
    Application.reset();
}

void PlayFixture::Play(const std::string& path) {
    Shell->playFile(QString::fromStdString(path));
    ASSERT_TRUE(
        RunUntil([this] { return View() && View()->isRunning() && SquareX(View()->picture()) >= 0; }, 60));
}

void PlayFixture::Key(int key, bool down) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(View(), &event);
}

void PlayFixture::Tap(int key) {
    Key(key);
    Key(key, false);
    QCoreApplication::processEvents();
}

void PlayFixture::Hold(int key, int frames) {
    Key(key);
    RunFrames(frames);
    Key(key, false);
}

void PlayFixture::RunFrames(int frames) {
    const int64_t until = View()->frames() + frames;
    RunUntil([&] { return View()->frames() >= until; }, 30);
}

QImage PlayFixture::Settled() {
    RunFrames(10);
    return View()->picture();
}

QImage PlayFixture::Shown() {
    RunFor(0.2);
    QWidget& window = *Shell->window();
    const QRect area(View()->mapTo(&window, QPoint()), View()->size());
    return window.screen()
        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

bool PlayFixture::FramesStand() {
    const int64_t frames = View()->frames();
    RunFor(0.5);
    return View()->frames() == frames;
}

} // namespace testing_support
