// What every screen shares with the application shell: the six navigation commands, the screen
// interface that receives them, the keyboard's navigation keys, and the operations a screen asks
// of the shell (open another screen, play a game). Screens depend on this header only, so they
// are built and tested without the shell.
#pragma once

#include <cstdint>

class QKeyEvent;
class QString;
class QMainWindow;
struct VLTGame;

enum VLTNav : int64_t {
    VLTNavUp = 0,
    VLTNavDown = 1,
    VLTNavLeft = 2,
    VLTNavRight = 3,
    VLTNavSelect = 4,
    VLTNavBack = 5,
};

// A screen the shell sends navigation commands to (from pads, phones and scripted runs).
class VLTScreen {
  public:
    virtual ~VLTScreen() = default;
    virtual void handleNav(VLTNav nav) = 0;
};

// The home screen the shell keeps for the whole run: it is refreshed whenever it is shown again
// and after a memory-card upload, and scripted runs type into its search.
class VLTCatalogScreen : public VLTScreen {
  public:
    virtual void refresh() = 0;
    // Fetches the catalog again from the configured server (after the player chose another).
    virtual void reload() = 0;
    virtual void typeInSearch(const QString& text) = 0;
    // True once the catalog's own load and its ratings have answered, what they changed is drawn
    // and no picture it asked for is still on its way: scripted runs count their time from here,
    // so a slow start on a busy machine does not shift what they see.
    virtual bool settled() const = 0;
};

// The navigation command of a key press: Return, Space and keypad Enter select, Backspace and
// Escape go back, the arrows move. False for any other key, or when Ctrl is held.
bool VLTNavForKey(const QKeyEvent& event, VLTNav& nav);

// The operations of the application shell that screens call.
class VLTShell {
  public:
    virtual ~VLTShell() = default;
    virtual QMainWindow* window() const = 0;
    virtual void showCatalog() = 0;
    virtual void showCredits() = 0;
    virtual void showAccount() = 0;
    virtual void showPhonePad() = 0;
    // The "Catalog server" setting.
    virtual void showCatalogServer() = 0;
    virtual void playGame(const VLTGame& game) = 0;
};

// The running application's shell; null until the shell registers itself (and in tests that
// drive a screen alone, unless the test registers a shell of its own).
VLTShell* VLTApp();
void VLTSetApp(VLTShell* shell);
