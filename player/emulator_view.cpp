/*
 * Hosts a libretro core in a Qt widget, with the game drawn in an OpenGL window. The first expose
 * schedules start, which checks the context's version, loads the game and sets up ports,
 * presenter, sound and the display link. Each link tick calls renderFrame. It gathers input, turns
 * leave, lost-pad and menu input into requests, and asks the pacer how many console frames to run.
 * Then it runs and presents them. held (a menu over the game) stops frames and mutes sound. paused
 * (application inactive) stops sound too. Shared state lives in Host(), whose ring the audio
 * thread drains.
 */
#include "player/emulator_view.h"

#include <QCoreApplication>

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "config/configuration.h"
#include "libretro/memory_card_path.h"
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
// start compares this with the version the created context reports, since a driver can give less
// than was asked.
constexpr std::pair<int, int> RequiredOpenGL{3, 2};
// The pointer hides over a game after this long without moving.
constexpr int PointerIdleMs = 2000;

// Written by a label in the view, in place of the game's window: the OpenGL drawing needs what is
// missing.
void ShowProblem(QWidget& view, QWidget& game, const QString& problem) {
    // The game's window is hidden so the label gets the view's space.
    game.hide();
    auto* label = new QLabel(
        QCoreApplication::translate("VLTEmulatorView", "%1\n\nPress Escape to leave.").arg(problem), &view);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet("color: white; background: transparent; font-size: 16pt; margin: 40px;");
    view.layout()->addWidget(label);
}

// The audio thread's side of the ring; the output's interleaved samples are the ring's frames.
void PullFromRing(int16_t* interleaved, size_t frames) {
    static_assert(sizeof(host::StereoFrame) == 2 * sizeof(int16_t), "frames are interleaved pairs");
    // The output buffer is read as frames pairs, a layout the static_assert pins down.
    Host().Ring.Pull(reinterpret_cast<host::StereoFrame*>(interleaved), frames);
}

std::optional<std::string> ReadCard(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // An empty file gives an empty string, unlike nullopt for a missing one, so a card appearing
    // or vanishing counts as a change.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Without a sound device games still play, silently; the player says so once per run.
void StartSound(platform::AudioOutput& audio) {
    static bool said = false;
    // std::exchange sets said and returns its old value, so the message prints only on the first
    // failure of the run.
    if (audio.Start(PullFromRing) || std::exchange(said, true)) return;
    std::fputs("veltrano: no sound device could be opened, so games play without sound\n", stderr);
}

void ClearPorts() {
    // Called from start and stop so no port stays marked connected from an earlier game.
    Host().Latch.Clear();
    Host().PortConnected.fill(false);
}
} // namespace

VLTEmulatorView::VLTEmulatorView(const Paths& paths, platform::GameControllers& controllers,
                                 std::function<void(Request)> request, QWidget* parent)
    : QWidget(parent), controllers(controllers), request(std::move(request)), input(controllers) {
    QSurfaceFormat format;
    format.setVersion(RequiredOpenGL.first, RequiredOpenGL.second);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // Swap interval 1 ties each swap to the display's refresh.
    format.setSwapInterval(1);
    surface = new host::GameWindow(format, {[this] { exposed(); }, [this] { wakePointer(); }});
    container = QWidget::createWindowContainer(surface, this);
    // Keys go to this widget, which takes StrongFocus below, rather than to the native window.
    container->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    // Black behind the game while its window is made, and behind a reason it cannot start.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    pointerTimer = new QTimer(this);
    pointerTimer->setSingleShot(true);
    pointerTimer->setInterval(PointerIdleMs);
    connect(pointerTimer, &QTimer::timeout, this, [this] {
        // A menu over the game keeps the pointer shown.
        if (!held) setPointer(false);
    });
    pointerTimer->start();

    Host().RomPath = paths.Rom;
    Host().SystemDirectory = paths.SystemDirectory;
    Host().SaveDirectory = paths.SaveDirectory;
    // A configured test script is read once here and then drives frames in renderFrame.
    if (const std::optional<QString>& test = VLTConfig().test) script.emplace(test->toStdString());
    // stop disconnects this, so focus changes cannot restart sound after teardown.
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

void VLTEmulatorView::exposed() {
    // A held or paused game runs no frames, so its last picture is redrawn when the window is
    // uncovered.
    if (running) {
        // A running game draws its next frame soon enough.
        if (held || paused) present();
        return;
    }
    // started keeps later exposes from scheduling start twice; failed keeps a failed view black.
    if (started || failed) return;
    started = true;
    // Black until the game's first frame.
    if (makeCurrent()) {
        QOpenGLFunctions& gl = *surface->context()->functions();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        surface->swap();
        doneCurrent();
    }
    // Not from inside the window system's event: the game's start takes a while.
    QTimer::singleShot(0, this, &VLTEmulatorView::start);
}

void VLTEmulatorView::start() {
    if (!makeCurrent()) {
        // As an OpenGL widget did: the view stays black, and the terminal says why.
        std::fputs("veltrano: no OpenGL context could be made for the game\n", stderr);
        failed = true;
        return;
    }
    // The guard releases the context on every return below, the failing ones included.
    const struct Done {
        VLTEmulatorView* view;
        ~Done() { view->doneCurrent(); }
    } done{this};
    // The core's renderer and the presenter call OpenGL 3.2 functions a 3.0 driver lacks.
    const QSurfaceFormat got = surface->context()->format();
    // QPair compares lexicographically: 3.1 fails, while 3.2 and 4.0 pass.
    if (got.version() < qMakePair(RequiredOpenGL.first, RequiredOpenGL.second)) {
        // The terminal's line stays in English, like every other line the program writes there.
        static const char* const Needs =
            QT_TRANSLATE_NOOP("VLTEmulatorView", "This game needs OpenGL %1.%2, but this computer's graphics "
                                                 "driver offers only %3.%4.");
        const auto versions = [&](const QString& text) {
            return text.arg(RequiredOpenGL.first)
                .arg(RequiredOpenGL.second)
                .arg(got.majorVersion())
                .arg(got.minorVersion());
        };
        std::fprintf(stderr, "%s\n", versions(QString::fromUtf8(Needs)).toUtf8().constData());
        failed = true;
        ShowProblem(*this, *container, versions(QCoreApplication::translate("VLTEmulatorView", Needs)));
        return;
    }
    // The callbacks are handed over before retro_init, as libretro expects.
    host::HandCoreItsCallbacks();
    retro_init();
    const retro_game_info game{Host().RomPath.c_str(), nullptr, 0, nullptr};
    // An empty RomPath passes null, so the core starts without a game.
    if (!retro_load_game(Host().RomPath.empty() ? nullptr : &game)) {
        std::fprintf(stderr, "the core could not load %s\n", Host().RomPath.c_str());
        failed = true;
        return;
    }
    // Ports 1–3 start unplugged and port 0 as a joypad; connectPorts then plugs in others that
    // have a pad.
    retro_set_controller_port_device(1, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(2, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(3, RETRO_DEVICE_NONE);
    retro_set_controller_port_device(0, RETRO_DEVICE_JOYPAD);
    ClearPorts();
    // Matches the devices just set, so connectPorts compares against the core's real state.
    Host().PortConnected[0] = true;
    connectPorts();

    presenter.Create();
    // The presenter's framebuffer is known to the core before its context_reset runs.
    Host().CoreFramebuffer = presenter.Framebuffer();
    // Cleared here, so the check below sees only errors the core reports during context_reset.
    Host().CoreError.clear();
    if (Host().HardwareRender.context_reset) Host().HardwareRender.context_reset();
    // Set before the checks below, so stop still tears the core down when start returns early.
    running = true;
    // The core has loaded (or made) the card by now.
    cardPath = core::GetMemoryCardPath(Host().SaveDirectory, Host().RomPath);
    // Kept for cardChangedSinceStart to compare against.
    cardAtStart = ReadCard(cardPath);
    // The core reads the cartridge here; when it refuses it, the player says why instead of
    // running the BIOS's "no cartridge" screen, and the program ends with a failure.
    if (!Host().CoreError.empty() && !Host().RomPath.empty()) {
        failed = true;
        ShowProblem(*this, *container,
                    QCoreApplication::translate("VLTEmulatorView", "%1 is not a V32 cartridge: %2")
                        .arg(QFileInfo(QString::fromStdString(Host().RomPath)).fileName(),
                             QString::fromStdString(Host().CoreError)));
        return;
    }
    // Input latched and sound queued during loading are dropped. The pacer counts from now, so
    // loading time is not caught up with extra frames.
    Host().Latch.Clear();
    Host().Ring.Clear();
    pacer.Restart(platform::MonotonicSeconds());

    audio = std::make_unique<platform::AudioOutput>();
    applyGain();
    StartSound(*audio);
    // The nominal rate of this widget's screen paces frames and drives the link.
    Host().DisplayHz = platform::DisplayLink::NominalRate(screen());
    pacer.SetDisplayRate(Host().DisplayHz);
    // Created last, once everything renderFrame uses exists.
    link = std::make_unique<platform::DisplayLink>(this, [this] { renderFrame(); });
    link->Start(Host().DisplayHz);
}

void VLTEmulatorView::renderFrame() {
    // A paused view still runs frames when a test script is present, so scripted runs go on
    // without focus.
    if (!running || held || (paused && !script)) return;
    const host::GatheredInput gathered = input.Gather(keyboard.Buttons());
    // Each request returns before any frame runs, so its handler can hold or stop the view first.
    if (gathered.Leave) {
        request(Request::Leave);
        return;
    }
    if (padWatch.Update(gathered.Ports)) {
        request(Request::PadLost);
        return;
    }
    if (gathered.Menu) {
        request(Request::Menu);
        return;
    }
    // A change is passed on to applyGain, which mutes fast-forwarded sound, and to the pacer.
    const bool fast = fastKey || gathered.FastForward;
    if (fast != fastForward) {
        fastForward = fast;
        applyGain();
    }
    // Without a current context nothing runs this tick.
    if (!makeCurrent()) return;
    const int frames = pacer.FramesToRun(platform::MonotonicSeconds(), fastForward);
    // Ports are checked before each batch, so a pad that came or went is plugged in or out before
    // the frames read input.
    connectPorts();
    const host::ConsoleFrameSteps steps{
        [this] { return running && !held; },
        [this](const host::TestScript::Actions& actions) {
            if (!actions.Shots.empty()) {
                // The picture presented last, drawn again where the next frame will go.
                const int width = surface->backingWidth(), height = surface->backingHeight();
                presenter.Present(surface->defaultFramebuffer(), width, height,
                                  host::Presenter::Layers::Game);
                for (const std::string& shot : actions.Shots)
                    presenter.SaveScreenshot(surface->defaultFramebuffer(), width, height,
                                             QString::fromStdString(shot));
            }
            // Deferred to the event loop, so leaving or quitting does not happen in the middle of
            // the batch.
            if (actions.Quit) QTimer::singleShot(0, this, [this] { request(Request::Leave); });
            if (actions.Exit) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        },
        [](const host::PortMasks& masks) {
            // The masks are handed over before retro_run, so the frame runs on this frame's
            // buttons.
            Host().Latch.HandOver(masks);
            retro_run();
        }};
    host::RunConsoleFrames(frames, gathered.Masks, script ? &*script : nullptr, frame, steps);
    // A tick with zero frames presents nothing and leaves the last picture on screen.
    if (frames > 0 && running) {
        presenter.Present(surface->defaultFramebuffer(), surface->backingWidth(), surface->backingHeight(),
                          host::Presenter::Layers::GameAndOverlay);
        surface->swap();
    }
    doneCurrent();
}

void VLTEmulatorView::present() {
    // Redraws the last game picture with the overlay, without running a frame.
    if (!running || !makeCurrent()) return;
    presenter.Present(surface->defaultFramebuffer(), surface->backingWidth(), surface->backingHeight(),
                      host::Presenter::Layers::GameAndOverlay);
    surface->swap();
    doneCurrent();
}

void VLTEmulatorView::setOverlay(const QImage& overlay, const QRect& area) {
    if (!running || !makeCurrent()) return;
    // The presenter works on OpenGL objects, so its context is made current around the call.
    presenter.SetOverlay(overlay, area);
    doneCurrent();
    // A running game shows it with its next frame.
    if (held || paused) present();
}

bool VLTEmulatorView::makeCurrent() {
    return surface->makeCurrent();
}

void VLTEmulatorView::doneCurrent() {
    surface->doneCurrent();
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

void VLTEmulatorView::keyPressEvent(QKeyEvent* event) {
    using Result = host::KeyboardButtons::KeyResult;
    // The switches below compare the key UsPositionKey derives for this platform, not
    // event->key().
    const int key = host::UsPositionKey(*event, QGuiApplication::platformName());
    const bool control = event->modifiers() & Qt::ControlModifier;
    // With Control held these keys fall through to the keyboard map instead.
    if (!control) {
        switch (key) {
        case Qt::Key_P:
        case Qt::Key_Pause:
            // Auto-repeat is ignored, so holding the key sends one request.
            if (!event->isAutoRepeat()) request(Request::Menu);
            return;
        case Qt::Key_F5:
            if (!event->isAutoRepeat()) request(Request::QuickSave);
            return;
        case Qt::Key_F8:
            if (!event->isAutoRepeat()) request(Request::QuickLoad);
            return;
        case Qt::Key_F12:
            if (!event->isAutoRepeat()) request(Request::Screenshot);
            return;
        // Tab acts while held: fast-forward lasts until its release clears fastKey.
        case Qt::Key_Tab: fastKey = true; return;
        default: break;
        }
    }
    // A key held from the pause menu (the one that closed it) repeats into the game only once it
    // was let go and pressed again.
    if (event->isAutoRepeat() && (keyboard.Buttons() & host::ButtonForKey(key, keyboard.CurrentMap())) == 0)
        return;
    // Press decides whether the key leaves the game, was handled, or goes to QWidget's own
    // handling.
    switch (keyboard.Press(key, control)) {
    case Result::LeaveGame: request(Request::Leave); break;
    case Result::NotOurs: QWidget::keyPressEvent(event); break;
    case Result::Handled: break;
    }
}

void VLTEmulatorView::keyReleaseEvent(QKeyEvent* event) {
    // Repeats are skipped so a held key is released once, on the real release.
    if (event->isAutoRepeat()) return;
    const int key = host::UsPositionKey(*event, QGuiApplication::platformName());
    if (key == Qt::Key_Tab) fastKey = false;
    keyboard.Release(key);
}

void VLTEmulatorView::mouseMoveEvent(QMouseEvent* event) {
    wakePointer();
    QWidget::mouseMoveEvent(event);
}

void VLTEmulatorView::wakePointer() {
    setPointer(true);
    pointerTimer->start();
}

void VLTEmulatorView::setPointer(bool visible) {
    // The game's window has a pointer of its own: the widget's shows where the window is not.
    if (visible) {
        unsetCursor();
        surface->unsetCursor();
    } else {
        setCursor(Qt::BlankCursor);
        surface->setCursor(Qt::BlankCursor);
    }
}

void VLTEmulatorView::setHeld(bool hold, bool holdBack) {
    // An unchanged state returns early, so the pacer and held-back buttons are not reset again.
    if (hold == held) return;
    held = hold;
    // Released on each change, so no key stays pressed into or out of a menu.
    keyboard.ReleaseAll();
    fastKey = false;
    if (held) {
        // The pointer is needed over a menu.
        pointerTimer->stop();
        setPointer(true);
    } else {
        // The pacer restarts, so the time spent held is not caught up in frames.
        pacer.Restart(platform::MonotonicSeconds());
        // With holdBack, buttons still down from the menu are passed to the input's
        // HoldBackHeldButtons.
        if (holdBack) input.HoldBackHeldButtons();
        pointerTimer->start();
    }
    // Held mutes sound; leaving held brings the volume back unless fast-forwarding.
    applyGain();
}

void VLTEmulatorView::setVolume(float level) {
    volume = level;
    applyGain();
}

float VLTEmulatorView::soundGain() const {
    // 0 before start or after stop, when there is no audio output.
    return audio ? audio->TargetGain() : 0.0f;
}

void VLTEmulatorView::applyGain() {
    // Muting keeps volume untouched, so the level returns once neither holds.
    if (audio) audio->SetGain(held || fastForward ? 0.0f : volume);
}

bool VLTEmulatorView::cardChangedSinceStart() const {
    // A card missing both times compares equal as two nullopts; false whenever no game runs.
    return running && ReadCard(cardPath) != cardAtStart;
}

void VLTEmulatorView::appInactive() {
    // paused stops frames unless a script runs, and sound is stopped rather than muted.
    paused = true;
    keyboard.ReleaseAll();
    if (audio) audio->Stop();
}

void VLTEmulatorView::appActive() {
    paused = false;
    // The pacer restarts so the time away is not caught up.
    pacer.Restart(platform::MonotonicSeconds());
    // Only sound that had stopped is restarted; StartSound reports a missing device at most once
    // per run.
    if (running && audio && !audio->Running()) StartSound(*audio);
}

void VLTEmulatorView::stop() {
    // The link stops first, so no renderFrame runs during teardown.
    if (link) link->Stop();
    link.reset();
    disconnect(qApp, nullptr, this, nullptr);
    if (audio) audio->Stop();
    audio.reset();
    if (running) {
        // The core's context_destroy and unload run with the game's context current.
        makeCurrent();
        if (Host().HardwareRender.context_destroy) Host().HardwareRender.context_destroy();
        retro_unload_game();
        retro_deinit();
        presenter.Destroy();
        doneCurrent();
        running = false;
    }
    // Ports are cleared even when no game ran.
    ClearPorts();
}
