// The shell's launch hooks (VELTRANO_DELAY, WINDOW, SCREEN, GAME, NAV, PLAY, SHOT), run once at
// the end of launch; the scripted steps and the picture are timed from when the window settles.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <memory>

#include "catalog/library.h"
#include "config/configuration.h"
#include "online/social.h"
#include "phonepad/phone_pad.h"
#include "shell/app_delegate.h"
#include "shell/test_hooks.h"
#include "shell/window_shot.h"

namespace {

// The games of the cached catalog; none when it is missing or does not parse. Only identifiers
// and titles are used, so the addresses' base does not matter.
QList<VLTGame> CachedGames() {
    QFile file(VLTLibrary::catalogPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return VLTGame::parse(file.readAll(), VLTConfig().base.value_or("/")).value_or(QList<VLTGame>{});
}

int Milliseconds(double seconds) {
    return static_cast<int>(seconds * 1000);
}

// The catalog has loaded, drawn and fetched what it shows; any other screen is ready at once.
bool Settled(const QMainWindow& window) {
    const auto* catalog = dynamic_cast<const VLTCatalogScreen*>(window.centralWidget());
    return catalog == nullptr || catalog->settled();
}

// Runs `start` once the window has settled, or after a minute in any case: a busy machine
// stretches the start, and the scripted time must not begin before it ends.
void WhenSettled(QObject* owner, const QMainWindow& window, std::function<void()> start) {
    auto* poll = new QTimer(owner);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, owner, [poll, waited, &window, start = std::move(start)] {
        if (!Settled(window) && waited->elapsed() < 60'000) return;
        poll->stop();
        poll->deleteLater();
        start();
    });
    poll->start(50);
}

} // namespace

void VLTAppDelegate::runTestHooks() {
    using namespace veltrano::host;
    const VLTConfiguration& hooks = VLTConfig();
    const std::optional<QString>& delayText = hooks.delay;
    const double delay = HookDelay(delayText ? &*delayText : nullptr);
    // A run driven by the hooks leaves the player's remembered window as it was.
    if (hooks.shot || hooks.nav || hooks.window) mainWindow->setKeepsGeometry(false);

    if (const auto size = ParseWindowSize(hooks.window.value_or(QString()))) mainWindow->resizeContent(*size);

    const QString screen = hooks.screen.value_or(QString());
    if (screen == "credits") {
        showCredits();
    } else if (screen == "account") {
        showAccount();
    } else if (screen == "server") {
        showCatalogServer();
    } else if (screen == "pairing") {
        VLTPhonePad::showPairing(mainWindow.get());
    } else if (screen == "website") {
        const QList<VLTGame> games = CachedGames();
        const std::optional<QString>& wanted = hooks.game;
        for (const VLTGame& game : games) {
            if (!wanted || game.gameId == *wanted) {
                VLTSocial::showPage(game, mainWindow.get());
                break;
            }
        }
    }

    if (const std::optional<QString>& play = hooks.play)
        for (const VLTGame& game : CachedGames())
            if (game.gameId == *play && VLTLibrary::isInstalled(game)) playGame(game);

    WhenSettled(this, *mainWindow, [this, delay] { runScript(delay); });
}

void VLTAppDelegate::runScript(double delay) {
    using namespace veltrano::host;
    const VLTConfiguration& hooks = VLTConfig();
    for (const ScriptedStep& step : ParseNavScript(hooks.nav.value_or(QString()), delay)) {
        QTimer::singleShot(Milliseconds(step.at), this, [this, step] {
            if (step.nav) {
                routeNav(*step.nav);
            } else if (auto* screen = dynamic_cast<VLTCatalogScreen*>(mainWindow->centralWidget())) {
                screen->typeInSearch(step.typed);
            }
        });
    }

    if (const std::optional<QString>& shot = hooks.shot) {
        QTimer::singleShot(Milliseconds(delay), this, [this, path = *shot] {
            // A picture that cannot be written is lost; the run ends either way.
            SavePicture(CaptureWindow(*mainWindow), path);
            if (QWidget* sheet = mainWindow->sheet()) sheet->close();
            QCoreApplication::quit();
        });
    }
}
