#include "player/emulator_view.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "phonepad/phone_pad.h"
#include "platform/audio_output.h"
#include "platform/display_link.h"
#include "platform/game_controllers.h"
#include "platform/monotonic_clock.h"
#include "player/console_frames.h"
#include "player/host_state.h"
#include "player/keyboard_map.h"
#include "player/port_check.h"

using namespace veltrano;
using host::Host;

namespace {
constexpr uint32_t ConsoleButtons = 0xFFF;
constexpr uint32_t LeaveButton = 0x8000;
constexpr std::pair<int, int> RequiredOpenGL{3, 2};

// Written by a label over the view: Qt's own OpenGL painting needs the context that is missing.
void ShowProblem(QWidget& view, const QString& problem) {
    auto* label = new QLabel(problem + "\n\nPress Escape to leave.", &view);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet("color: white; background: transparent; font-size: 16pt; margin: 40px;");
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

// The audio thread's side of the ring; the output's interleaved samples are the ring's frames.
void PullFromRing(int16_t* interleaved, size_t frames) {
    static_assert(sizeof(host::StereoFrame) == 2 * sizeof(int16_t), "frames are interleaved pairs");
    Host().Ring.Pull(reinterpret_cast<host::StereoFrame*>(interleaved), frames);
}

// Without a sound device games still play, silently; the player says so once per run.
void StartSound(platform::AudioOutput& audio) {
    static bool said = false;
    if (audio.Start(PullFromRing) || std::exchange(said, true)) return;
    std::fputs("veltrano: no sound device could be opened, so games play without sound\n", stderr);
}

void ClearPorts() {
    Host().Latch.Clear();
    Host().PortConnected.fill(false);
}
} // namespace

VLTEmulatorView::VLTEmulatorView(const Paths& paths, platform::GameControllers& controllers,
                                 std::function<void()> gameEnded, QWidget* parent)
    : QOpenGLWidget(parent), controllers(controllers), gameEnded(std::move(gameEnded)) {
    QSurfaceFormat format;
    format.setVersion(RequiredOpenGL.first, RequiredOpenGL.second);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(1);
    format.setAlphaBufferSize(8);
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);

    Host().RomPath = paths.Rom;
    Host().SystemDirectory = paths.SystemDirectory;
    Host().SaveDirectory = paths.SaveDirectory;
    if (const char* test = std::getenv("VELTRANO_TEST")) script.emplace(test);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            appActive();
        else
            appInactive();
    });
}

VLTEmulatorView::~VLTEmulatorView() {
    stop();
}

void VLTEmulatorView::initializeGL() {
    if (running || failed) return;
    // The core's renderer and the presenter call OpenGL 3.2 functions a 3.0 driver lacks.
    const QSurfaceFormat got = context()->format();
    if (got.version() < qMakePair(RequiredOpenGL.first, RequiredOpenGL.second)) {
        const QString problem =
            QString("This game needs OpenGL %1.%2, but this computer's graphics driver offers only %3.%4.")
                .arg(RequiredOpenGL.first)
                .arg(RequiredOpenGL.second)
                .arg(got.majorVersion())
                .arg(got.minorVersion());
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        failed = true;
        ShowProblem(*this, problem);
        return;
    }
    host::HandCoreItsCallbacks();
    retro_init();
    const retro_game_info game{Host().RomPath.c_str(), nullptr, 0, nullptr};
    if (!retro_load_game(Host().RomPath.empty() ? nullptr : &game)) {
        std::fprintf(stderr, "the core could not load %s\n", Host().RomPath.c_str());
        failed = true;
        return;
    }
    retro_set_controller_port_device(1, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(2, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(3, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(0, RETRO_DEVICE_JOYPAD);
    ClearPorts();
    Host().PortConnected[0] = true;
    connectPorts();

    presenter.Create();
    Host().CoreFramebuffer = presenter.Framebuffer();
    Host().CoreError.clear();
    if (Host().HardwareRender.context_reset) Host().HardwareRender.context_reset();
    running = true;
    // The core reads the cartridge here; when it refuses it, the player says why instead of
    // running the BIOS's "no cartridge" screen, and the program ends with a failure.
    if (!Host().CoreError.empty() && !Host().RomPath.empty()) {
        failed = true;
        ShowProblem(*this, QString("%1 is not a V32 cartridge: %2")
                               .arg(QFileInfo(QString::fromStdString(Host().RomPath)).fileName(),
                                    QString::fromStdString(Host().CoreError)));
        return;
    }
    Host().Latch.Clear();
    Host().Ring.Clear();
    pacer.Restart(platform::MonotonicSeconds());

    audio = std::make_unique<platform::AudioOutput>();
    StartSound(*audio);
    Host().DisplayHz = platform::DisplayLink::NominalRate(screen());
    pacer.SetDisplayRate(Host().DisplayHz);
    link = std::make_unique<platform::DisplayLink>(this, [this] { renderFrame(); });
    link->Start(Host().DisplayHz);
}

void VLTEmulatorView::renderFrame() {
    if (!running || (paused && !script)) return;
    bool leave = false;
    const host::PortMasks masks = gatherMasks(leave);
    if (leave) {
        gameEnded();
        return;
    }
    makeCurrent();
    const int frames = pacer.FramesToRun(platform::MonotonicSeconds());
    connectPorts();
    const host::ConsoleFrameSteps steps{[this] { return running; },
                                        [this](const host::TestScript::Actions& actions) {
                                            // The view's framebuffer holds the picture presented last.
                                            for (const std::string& shot : actions.Shots)
                                                presenter.SaveScreenshot(defaultFramebufferObject(),
                                                                         backingWidth(), backingHeight(),
                                                                         QString::fromStdString(shot));
                                            if (actions.Quit)
                                                QTimer::singleShot(0, this, [this] { gameEnded(); });
                                            if (actions.Exit)
                                                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                                        },
                                        [](const host::PortMasks& masks) {
                                            Host().Latch.HandOver(masks);
                                            retro_run();
                                        }};
    host::RunConsoleFrames(frames, masks, script ? &*script : nullptr, frame, steps);
    doneCurrent();
    update();
}

std::array<uint32_t, 4> VLTEmulatorView::gatherMasks(bool& leave) {
    std::array<uint32_t, 4> masks{};
    leave = false;
    for (int port = 0; port < 4; ++port) {
        const uint32_t word = VLTPhonePad::buttonsForGamepad(port);
        leave = leave || (word & LeaveButton) != 0;
        masks[size_t(port)] = word & ConsoleButtons;
    }
    masks[0] |= keyboard.Buttons();
    controllers.Update();
    for (const platform::ControllerState& controller : controllers.Controllers()) {
        if (!controller.FullProfile) continue;
        masks[size_t(VLTPhonePad::gamepadOfController(controller.Id))] |= controller.Buttons;
        leave = leave || controller.Leave;
    }
    return masks;
}

void VLTEmulatorView::connectPorts() {
    std::array<bool, 4> phones{};
    for (int port = 0; port < 4; ++port)
        phones[size_t(port)] = VLTPhonePad::hasGamepad(port);
    for (const host::PortChange& change :
         host::CheckPorts(VLTPhonePad::physicalGamepads(), phones, Host().PortConnected)) {
        retro_set_controller_port_device(unsigned(change.Port),
                                         change.Connected ? RETRO_DEVICE_JOYPAD : RETRO_DEVICE_NONE);
        std::fputs(host::PortMessage(change).c_str(), stderr);
    }
}

void VLTEmulatorView::paintGL() {
    if (!running || failed) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    presenter.Present(defaultFramebufferObject(), backingWidth(), backingHeight());
}

int VLTEmulatorView::backingWidth() const {
    return int(width() * devicePixelRatioF());
}
int VLTEmulatorView::backingHeight() const {
    return int(height() * devicePixelRatioF());
}

void VLTEmulatorView::keyPressEvent(QKeyEvent* event) {
    using Result = host::KeyboardButtons::KeyResult;
    const int key = host::UsPositionKey(*event, QGuiApplication::platformName());
    switch (keyboard.Press(key, event->modifiers() & Qt::ControlModifier)) {
    case Result::LeaveGame: gameEnded(); break;
    case Result::NotOurs: QOpenGLWidget::keyPressEvent(event); break;
    case Result::Handled: break;
    }
}

void VLTEmulatorView::keyReleaseEvent(QKeyEvent* event) {
    keyboard.Release(host::UsPositionKey(*event, QGuiApplication::platformName()));
}

void VLTEmulatorView::appInactive() {
    paused = true;
    keyboard.ReleaseAll();
    if (audio) audio->Stop();
}

void VLTEmulatorView::appActive() {
    paused = false;
    pacer.Restart(platform::MonotonicSeconds());
    if (running && audio && !audio->Running()) StartSound(*audio);
}

void VLTEmulatorView::stop() {
    if (link) link->Stop();
    link.reset();
    disconnect(qApp, nullptr, this, nullptr);
    if (audio) audio->Stop();
    audio.reset();
    if (running) {
        makeCurrent();
        if (Host().HardwareRender.context_destroy) Host().HardwareRender.context_destroy();
        retro_unload_game();
        retro_deinit();
        presenter.Destroy();
        doneCurrent();
        running = false;
    }
    ClearPorts();
}
