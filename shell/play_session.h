// One game being played in the window, with everything around the game view itself: the pause
// menu over the frozen game (keyboard, controllers and phones), the save-state slots and their
// quick keys, volume and mute, the Controls page's remapping, the pause when a pad drops, F12
// screenshots, and the window's manners during play (no menu bar in full screen, no screen
// saver). The shell makes one per game and deletes it when the game has ended.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/game_controllers.h"
#include "platform/screen_saver.h"
#include "player/emulator_view.h"
#include "shell/pad_navigation.h"
#include "shell/pause_menu.h"
#include "shell/save_slots.h"

class QMainWindow;
class VLTPauseOverlay;

class VLTPlaySession : public QObject {
  public:
    struct Game {
        QString title;
        VLTEmulatorView::Paths paths;
        QString statesFolder;
    };
    // `ended` runs when the player leaves the game (the shell then stops and deletes this);
    // `navBits` reads the pads' navigation bits, as the shell's screens get them.
    VLTPlaySession(QMainWindow& window, veltrano::platform::GameControllers& controllers, const Game& game,
                   std::function<void()> ended, std::function<uint32_t()> navBits);
    ~VLTPlaySession() override;

    // The game's view, for the window to show.
    VLTEmulatorView* view() const { return game; }
    // Stops the game: the core unloads and writes the memory card.
    void stop();

    // What tests and the overlay look at.
    const veltrano::host::PauseMenu& menu() const { return pauseMenu; }
    bool menuOpen() const;
    QString notice() const;
    veltrano::host::SaveSlots& stateSlots() { return saveSlots; }

    // Menu operations, also used by the quick keys.
    void openMenu();
    // Closes the menu and plays on; `byButton` when a button closed it, which then stays away from
    // the game until let go.
    void closeMenu(bool byButton = true);
    void saveSlot(int slot);
    // True when the slot's state was loaded.
    bool loadSlot(int slot);
    void screenshot();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onRequest(VLTEmulatorView::Request request);
    void act(const veltrano::host::PauseMenu::Action& action);
    void menuKey(QKeyEvent& event);
    void pollMenuPads();
    void assignControl();
    void quit();
    bool cardChanged() const;
    void refreshMenu();
    void updateWindowManners();
    QStringList controlLabels() const;
    std::vector<veltrano::platform::ControllerState> fullControllers() const;

    QMainWindow& window;
    veltrano::platform::GameControllers& controllers;
    Game info;
    std::function<void()> ended;
    std::function<uint32_t()> navBits;
    QPointer<VLTEmulatorView> game;
    VLTPauseOverlay* overlay = nullptr;
    veltrano::host::PauseMenu pauseMenu;
    veltrano::host::SaveSlots saveSlots;
    veltrano::host::PadNavigator navigator;
    veltrano::platform::ScreenSaverInhibitor screenSaver;
    QTimer padTimer;
    QByteArray cardAtStart;
    // Guide button and phone menu control as seen at the previous poll of the open menu.
    bool menuControlBefore = true;
    // The Assign action being waited for.
    veltrano::host::PauseMenu::Action assigning;
};
