// Saving and loading a state from the pause menu, as the player does it: the core's state
// serialized, the picture read back and shrunk to a thumbnail, both handed to the thread that
// writes their slot files (temporary file, flush to the disk, rename); and loading it back (read,
// checked, restored). The time is the call's, the player's wait before the game answers again;
// `shown_ms` runs on until the notice ("Saved slot 1") is on the screen, `on_disk_ms` until a
// save's files are on the disk, and `first_ms` is the game's first save or load. In the real shell and
// window, playing Star Catcher. Needs an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <memory>

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "player/emulator_view.h"
#include "screens/credits_view.h"
#include "shell/app_delegate.h"
#include "shell/play_session.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"

namespace {

struct PlayingShell {
    testing_support::TemporaryFolder folder;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<veltrano::platform::GameControllers> controllers;
    std::unique_ptr<VLTAppDelegate> shell;
    int argc = 1;
    char name[6] = "bench";
    char* argv[2] = {name, nullptr};

    bool Start() {
        Configure([&](VLTConfiguration& c) {
            c.support = QString::fromStdString(folder.File("support"));
            c.noRelay = true;
        });
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.File("config")));
        qputenv("SDL_AUDIODRIVER", "dummy");
        application = std::make_unique<QApplication>(argc, argv);
        controllers = std::make_unique<veltrano::platform::GameControllers>();
        VLTPhonePad::UseControllers(controllers.get());
        shell = std::make_unique<VLTAppDelegate>(
            *controllers, VLTAppDelegate::Setup{.makeCatalog = [] { return new VLTCreditsView(); },
                                                .resourceFolder = {},
                                                .connectServer = {}});
        shell->launch();
        shell->playFile(VELTRANO_GAMES_FOLDER "/star-catcher.v32");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60'000 && !(shell->session() && shell->session()->view()->isRunning() &&
                                             shell->session()->view()->frames() > 120))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shell->session() || !shell->session()->view()->isRunning()) return false;
        shell->session()->openMenu();
        return true;
    }
    ~PlayingShell() {
        if (shell && shell->playing()) shell->gameEnded();
    }
};

void BM_SaveAndLoadStateFromTheMenu(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    PlayingShell playing;
    if (!playing.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    VLTPlaySession& session = *playing.shell->session();
    veltrano::host::SaveSlots& stateSlots = session.stateSlots();
    const bool load = state.range(0) == 1;
    // The menu has been open for a moment, as when the player has walked to its slots: the
    // buffers made when it opened are ready for the game's first save and load.
    stateSlots.Finish();
    QElapsedTimer first;
    first.start();
    session.saveSlot(0);
    double firstMs = double(first.nsecsElapsed()) / 1e6;
    stateSlots.Finish();
    if (load) {
        first.restart();
        session.loadSlot(0);
        firstMs = double(first.nsecsElapsed()) / 1e6;
    }
    state.counters["first_ms"] = firstMs;
    double shown = 0, onDisk = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (load)
            session.loadSlot(0);
        else
            session.saveSlot(0);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // The notice's picture is drawn and shown once control is back in the event loop.
        QCoreApplication::processEvents();
        shown += double(clock.nsecsElapsed()) / 1e6;
        // The next save would wait for this one's files: that wait is not the next save's.
        stateSlots.Finish();
        onDisk += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
    if (!session.notice().startsWith(load ? "Loaded" : "Saved")) state.SkipWithError("the slot failed");
    if (!load) state.counters["on_disk_ms"] = onDisk / double(state.iterations());
    state.SetLabel(load ? "load" : "save");
}
BENCHMARK(BM_SaveAndLoadStateFromTheMenu)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

} // namespace
