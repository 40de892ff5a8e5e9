// The application shell: the one window and its menu, one screen at a time in it, games started
// after the memory-card sync and left back to the catalog, pad navigation of the screens while no
// game runs, and the VELTRANO_* launch hooks. It is the VLTShell the screens call.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/game.h"
#include "navigation/navigation.h"
#include "shell/main_window.h"
#include "shell/online_account.h"
#include "shell/pad_navigation.h"

class VLTEmulatorView;
struct VLTCardConflict;
class VLTPlaySession;

namespace veltrano::platform {
class GameControllers;
}

class VLTAppDelegate : public QObject, public VLTShell {
  public:
    struct Setup {
        // Makes the catalog screen: a widget that is also a VLTCatalogScreen.
        std::function<QWidget*()> makeCatalog;
        QString resourceFolder; // the BIOS system folder the game view hands the core
        // Points the services at the catalog server now chosen: why it could not ("" when it did).
        std::function<QString()> connectServer;
    };

    VLTAppDelegate(veltrano::platform::GameControllers& controllers, Setup setup);
    ~VLTAppDelegate() override;

    // Builds the window with the catalog, starts pad navigation and the phones, runs the hooks.
    void launch();
    // Plays a cartridge file at once (the command line's game): no card sync, and its memory
    // cards kept apart from the catalog games' in saves/local.
    void playFile(const QString& path);
    // Another launch of the program handed this one its cartridge ("" for none): the window comes
    // to the front, and the cartridge plays unless a game already does.
    void openedAgain(const QString& cartridge);

    QMainWindow* window() const override;
    void showCatalog() override;
    void showCredits() override;
    void showAccount() override;
    void showPhonePad() override;
    void showCatalogServer() override;
    void playGame(const VLTGame& game) override;
    // The game's view is done: back to the catalog, and the card goes up.
    void gameEnded();

    bool playing() const;
    // The game being played, if any (its pause menu, slots and view).
    VLTPlaySession* session() const { return play.get(); }
    // A game of this run could not start (its OpenGL or its cartridge): the program ends with status 1.
    bool gameFailed() const { return failed; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setScreen(QWidget* view);
    // The card was saved here and elsewhere: the player chooses which save to play.
    void askWhichSave(const VLTGame& game, const VLTCardConflict& conflict);
    // Ends the game, waits (bounded) for card uploads, then closes the window.
    void quitAfterUploads();
    // The player chose the catalog server at `root` ("" for the built-in one): nothing, or why not.
    std::optional<QString> useCatalogServer(const QString& root);
    void startGame(const VLTGame& game);
    // Stops the running game, noting whether it had failed to start.
    void stopGame();
    void openGame(const QString& title, const QString& rom, const QString& saves, const QString& states);
    void pollPad();
    uint32_t padNavBits();
    void runTestHooks();
    // The scripted navigation and the picture, timed from now.
    void runScript(double delay);
    // A pad's or a script's command: to the question or sheet over the window, else to the screen.
    void routeNav(VLTNav nav);

    veltrano::platform::GameControllers& controllers;
    Setup setup;
    VLTOnlineAccount account;
    std::unique_ptr<VLTMainWindow> mainWindow;
    QWidget* catalog = nullptr;
    QPointer<VLTEmulatorView> game;
    std::unique_ptr<VLTPlaySession> play;
    std::optional<VLTGame> played;
    bool starting = false;
    bool failed = false;
    bool quitting = false;
    QTimer padTimer;
    veltrano::host::PadNavigator navigator;
};
