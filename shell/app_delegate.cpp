#include "shell/app_delegate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include "catalog/library.h"
#include "config/configuration.h"
#include "online/account.h"
#include "online/cards.h"
#include "online/social.h"
#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "platform/monotonic_clock.h"
#include "player/emulator_view.h"
#include "screens/account_view.h"
#include "screens/card_conflict_question.h"
#include "screens/credits_view.h"
#include "shell/catalog_server.h"
#include "shell/play_session.h"
#include "shell/server_sheet.h"

namespace {
constexpr const char* TitleSeparator = "  ·  ";
// Quitting waits this long for a card's upload (its own idle time-out), and says so after a moment.
constexpr int QuitUploadMs = 8000;
constexpr int SavingNoticeMs = 500;
} // namespace

VLTAppDelegate::VLTAppDelegate(veltrano::platform::GameControllers& controllers, Setup setup)
    : controllers(controllers), setup(std::move(setup)) {
    VLTSetApp(this);
}

VLTAppDelegate::~VLTAppDelegate() {
    // The window deletes the screen it shows; the catalog is the shell's own while another one is up.
    if (mainWindow && mainWindow->centralWidget() != catalog) delete catalog;
    VLTSetApp(nullptr);
}

void VLTAppDelegate::launch() {
    mainWindow = std::make_unique<VLTMainWindow>(*this);
    // Closing the window quits; quitting ends a running game first, so its memory card is written.
    QApplication::setQuitOnLastWindowClosed(true);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (playing()) stopGame();
    });
    // Closing the window (Quit, Ctrl+Q, the window's close button) during a game ends the game
    // first and lets its card go up, as leaving the game would.
    mainWindow->installEventFilter(this);
    catalog = setup.makeCatalog();
    showCatalog();

    const bool scripted = VLTConfig().scripted();
    if (scripted || VLTConfig().shot) {
        // Unattended runs stay behind other windows and never take the keyboard.
        mainWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        mainWindow->show();
        mainWindow->lower();
    } else {
        mainWindow->show();
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    if (!scripted) {
        connect(&padTimer, &QTimer::timeout, this, &VLTAppDelegate::pollPad);
        padTimer.start(1000 / 60);
        VLTPhonePad::startIfPaired();
    }
    runTestHooks();
    // Cards saved while the last run could not upload them (offline, quit at once) go up now, and
    // a sign-out the keyring did not hear of is finished.
    VLTCards::syncChanged();
    VLTAccount::finishSignOut();
}

bool VLTAppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mainWindow.get() || event->type() != QEvent::Close || quitting ||
        (!playing() && VLTCards::idle()))
        return QObject::eventFilter(watched, event);
    event->ignore();
    quitAfterUploads();
    return true;
}

void VLTAppDelegate::quitAfterUploads() {
    quitting = true;
    if (playing()) gameEnded();
    auto* saving = new QLabel(VLTMainWindow::tr("Saving your memory card…"), mainWindow.get());
    saving->setStyleSheet(
        "QLabel { color: #ECEAFF; background: #1B1838; border-radius: 12px; padding: 10px 18px; "
        "font-size: 16px; }");
    saving->adjustSize();
    saving->move((mainWindow->width() - saving->width()) / 2, mainWindow->height() - saving->height() - 48);
    auto* waiting = new QTimer(this);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(waiting, &QTimer::timeout, this, [this, waiting, saving, started] {
        if (!VLTCards::idle() && started->elapsed() < QuitUploadMs) {
            if (started->elapsed() >= SavingNoticeMs && !saving->isVisible()) {
                saving->show();
                saving->raise();
            }
            return;
        }
        waiting->stop();
        mainWindow->close();
    });
    waiting->start(20);
}

bool VLTAppDelegate::playing() const {
    return !game.isNull();
}

QMainWindow* VLTAppDelegate::window() const {
    return mainWindow.get();
}

void VLTAppDelegate::setScreen(QWidget* view) {
    QWidget* old = mainWindow->takeCentralWidget();
    // The catalog lives for the whole run; every other screen is made anew each time.
    if (old != nullptr && old != catalog && old != view) old->deleteLater();
    mainWindow->setCentralWidget(view);
    view->show();
    view->setFocus();
}

void VLTAppDelegate::showCatalog() {
    if (auto* screen = dynamic_cast<VLTCatalogScreen*>(catalog)) screen->refresh();
    setScreen(catalog);
}

void VLTAppDelegate::showCredits() {
    if (!playing()) setScreen(new VLTCreditsView());
}

void VLTAppDelegate::showAccount() {
    if (!playing()) setScreen(new VLTAccountView(account));
}

void VLTAppDelegate::showPhonePad() {
    VLTPhonePad::showPairing(mainWindow.get());
}

void VLTAppDelegate::showCatalogServer() {
    using namespace veltrano::shell;
    if (mainWindow->sheet()) return;
    VLTServerSheet::open(mainWindow.get(), {ChosenServer(), EnvironmentNamesServer()},
                         [this](const QString& root) { return useCatalogServer(root); });
}

std::optional<QString> VLTAppDelegate::useCatalogServer(const QString& root) {
    using namespace veltrano::shell;
    const QString before = ChosenServer();
    ChooseServer(root);
    if (const QString error = setup.connectServer ? setup.connectServer() : QString(); !error.isEmpty()) {
        ChooseServer(before);
        setup.connectServer();
        return QCoreApplication::translate("VLTServerSheet", "The built-in catalog server did not start: %1")
            .arg(error);
    }
    // Accounts and their tokens belong to the server that made them: none goes to another one.
    if (root != before && VLTAccount::profile()) VLTAccount::signOut();
    if (auto* screen = dynamic_cast<VLTCatalogScreen*>(catalog)) screen->reload();
    return std::nullopt;
}

void VLTAppDelegate::playGame(const VLTGame& game) {
    if (playing() || starting) return;
    starting = true;
    VLTCards::syncBefore(game, [this, game] {
        if (const auto conflict = VLTCards::conflict(game)) return askWhichSave(game, *conflict);
        starting = false;
        startGame(game);
    });
}

void VLTAppDelegate::askWhichSave(const VLTGame& game, const VLTCardConflict& conflict) {
    using Answer = VLTCardConflictQuestion::Answer;
    // `starting` stays set while the question is open: another Play waits for the answer.
    VLTCardConflictQuestion::ask(
        mainWindow.get(), game.title, conflict.localTime,
        QDateTime::fromString(conflict.serverTime, Qt::ISODateWithMs), [this, game](Answer answer) {
            starting = false;
            if (answer == Answer::Cancel) return;
            VLTCards::resolve(game, answer == Answer::ThisComputer ? VLTCards::Choice::ThisComputer
                                                                   : VLTCards::Choice::OtherComputer);
            // A choice that could not be written leaves the conflict: nothing starts on a card the
            // player did not choose.
            if (!VLTCards::conflict(game)) startGame(game);
        });
}

void VLTAppDelegate::startGame(const VLTGame& game) {
    if (playing()) return;
    played = game;
    const QString rom = VLTLibrary::romPath(game);
    openGame(game.title, rom, VLTLibrary::savesDir(),
             VLTLibrary::subdir("states/" + QFileInfo(rom).completeBaseName()));
}

void VLTAppDelegate::playFile(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    openGame(name, QFileInfo(path).absoluteFilePath(), VLTLibrary::subdir("saves/local"),
             VLTLibrary::subdir("states/local/" + name));
}

void VLTAppDelegate::openedAgain(const QString& cartridge) {
    if (mainWindow->isMinimized()) mainWindow->showNormal();
    mainWindow->raise();
    mainWindow->activateWindow();
    if (!cartridge.isEmpty() && !playing() && !starting) playFile(cartridge);
}

void VLTAppDelegate::openGame(const QString& title, const QString& rom, const QString& saves,
                              const QString& states) {
    const VLTEmulatorView::Paths paths{rom.toStdString(), setup.resourceFolder.toStdString(),
                                       saves.toStdString()};
    // The view may end its game from inside its own frame task: the shell only stops it there and
    // lets Qt delete it once that task has returned.
    play = std::make_unique<VLTPlaySession>(
        *mainWindow, controllers, VLTPlaySession::Game{title, paths, states}, [this] { gameEnded(); },
        [this] { return padNavBits(); });
    game = play->view();
    setScreen(game);
    mainWindow->setWindowTitle(QString("Veltrano") + TitleSeparator + title);
}

void VLTAppDelegate::gameEnded() {
    if (!playing()) return;
    stopGame();
    game = nullptr;
    // Deleted once the event that ended the game has been handled: it may come from inside it.
    play.release()->deleteLater();
    mainWindow->setWindowTitle("Veltrano");
    showCatalog();
    if (played) {
        const VLTGame finished = *std::exchange(played, std::nullopt);
        VLTCards::syncAfter(finished, [this] {
            if (auto* screen = dynamic_cast<VLTCatalogScreen*>(catalog)) screen->refresh();
        });
    }
    navigator.gameEnded();
}

void VLTAppDelegate::stopGame() {
    failed = failed || game->startFailed();
    play->stop();
}

uint32_t VLTAppDelegate::padNavBits() {
    controllers.Update();
    uint32_t bits = veltrano::host::NavBitsOfPhones(VLTPhonePad::buttons());
    for (const veltrano::platform::ControllerState& controller : controllers.Controllers())
        bits |= controller.FullProfile
                    ? veltrano::host::NavBitsOfController(controller.Buttons, controller.Leave)
                    : veltrano::host::NavBitsOfBasicController(controller.Buttons);
    return bits;
}

void VLTAppDelegate::pollPad() {
    if (playing() || QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    const bool sheet = mainWindow->sheet() != nullptr;
    const std::optional<VLTNav> nav =
        navigator.poll(padNavBits(), veltrano::platform::MonotonicSeconds(), sheet);
    if (nav) routeNav(*nav);
}

void VLTAppDelegate::routeNav(VLTNav nav) {
    // What is over the screen answers first: a question in the screens' style, the pairing sheet,
    // the web sheet. Another sheet takes the command for nothing rather than let it reach the
    // screen beneath.
    if (QWidget* sheet = mainWindow->sheet()) {
        if (auto* question = dynamic_cast<VLTScreen*>(sheet))
            question->handleNav(nav);
        else if (!VLTPhonePad::pairingNav(nav))
            VLTSocial::webSheetNav(nav);
    } else if (auto* screen = dynamic_cast<VLTScreen*>(mainWindow->centralWidget())) {
        screen->handleNav(nav);
    }
}
