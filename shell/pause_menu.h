// The pause menu's pages and focus, driven by the six navigation commands from the keyboard,
// controllers and phones alike: Resume, Save state, Load state, Reset, Controls, Volume,
// Screenshot and Quit game; four save-state slots; the buttons of the keyboard or of one
// controller, each reassigned by pressing the new key or control; and the question before
// quitting. Plain rules without a window: the overlay draws them, the play session acts on what
// they answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "navigation/navigation.h"

namespace veltrano::host {

class PauseMenu {
  public:
    enum class Page { Main, SaveSlots, LoadSlots, Controls, Assigning, ConfirmQuit };
    enum class Item { Resume, SaveState, LoadState, Reset, Controls, Volume, Screenshot, Quit, Count };
    static constexpr int Slots = 4;
    // The console buttons the Controls page lists, as their bit numbers (libretro joypad ids).
    static constexpr std::array<int, 11> ButtonBits{8, 0, 9, 1, 10, 11, 3, 4, 5, 6, 7};

    struct Action {
        enum class Kind {
            None,
            Resume,
            Save, // Slot
            Load, // Slot
            Reset,
            Screenshot,
            Quit,          // the player chose Quit game: the session asks first or quits
            QuitConfirmed, // yes to the question
            Volume,        // volume or mute changed
            Assign,        // the next key or control goes to Button of Device
            ResetControls, // Device back to the standard layout
        } What = Kind::None;
        int Slot = 0;
        int Button = 0; // bit number
        int Device = 0; // 0 the keyboard, n the n-th controller
    };

    // Opens on the main page with Resume focused.
    void open();
    Action handleNav(VLTNav nav);
    // Asks "Quit <title>?" with Quit and Keep playing.
    void askQuit(const std::string& title);
    // The key or control was given (or the wait cancelled): back to the Controls page.
    void assigned() { page = Page::Controls; }

    Page currentPage() const { return page; }
    int focus() const { return focused; }
    const std::string& question() const { return quitQuestion; }

    // Volume in percent (0-100, steps of 10) and mute; left and right on Volume change it,
    // select mutes and unmutes.
    int volume = 100;
    bool muted = false;
    // What the Controls page can show: "Keyboard" and each connected controller's name.
    std::vector<std::string> devices{"Keyboard"};
    int device = 0;
    // The slot the Save and Load pages open on.
    int lastSlot = 0;

  private:
    Action onMain(VLTNav nav);
    Action onSlots(VLTNav nav);
    Action onControls(VLTNav nav);
    Action onQuestion(VLTNav nav);

    Page page = Page::Main;
    int focused = 0;
    std::string quitQuestion;
};

} // namespace veltrano::host
