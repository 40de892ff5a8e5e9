/*
 * Holds the pause menu's state machine. handleNav passes each navigation command to the handler of
 * the current page, which moves the focus, switches pages, or returns an Action for the play
 * session to carry out. All handlers share the page and the focus. Each page change sets the focus
 * the new page expects, often the main item that led there, so back returns the player to where
 * they came from. The menu draws nothing and calls nothing outside itself; Assign leaves it on the
 * Assigning page until assigned() is called.
 */
#include "shell/pause_menu.h"

#include <QCoreApplication>

#include <algorithm>

namespace veltrano::host {

namespace {
constexpr int VolumeStep = 10;
// The Controls page's rows: the buttons, then "Reset to defaults".
constexpr int ControlRows = int(PauseMenu::ButtonBits.size()) + 1;

// Clamps rather than wraps: up from row 0 stays on 0, and down from the last of 8 main items stays
// on 7. count must be at least 1.
int Moved(int focus, int by, int count) {
    return std::clamp(focus + by, 0, count - 1);
}
} // namespace

void PauseMenu::open() {
    page = Page::Main;
    focused = 0;
}

PauseMenu::Action PauseMenu::handleNav(VLTNav nav) {
    switch (page) {
    case Page::Main: return onMain(nav);
    case Page::SaveSlots:
    case Page::LoadSlots: return onSlots(nav);
    case Page::Controls: return onControls(nav);
    case Page::Assigning:
        // Waiting for a key or control: only back, from the keyboard, cancels.
        if (nav == VLTNavBack) page = Page::Controls;
        return {};
    case Page::ConfirmQuit: return onQuestion(nav);
    }
    return {};
}

void PauseMenu::askQuit(const std::string& title) {
    quitQuestion = QCoreApplication::translate("VLTPauseMenu", "Quit %1?")
                       .arg(QString::fromStdString(title))
                       .toStdString();
    page = Page::ConfirmQuit;
    focused = 0;
}

PauseMenu::Action PauseMenu::onMain(VLTNav nav) {
    const auto item = Item(focused);
    switch (nav) {
    case VLTNavUp: focused = Moved(focused, -1, int(Item::Count)); return {};
    case VLTNavDown: focused = Moved(focused, 1, int(Item::Count)); return {};
    case VLTNavLeft:
    case VLTNavRight:
        if (item != Item::Volume) return {};
        // Keeps the level within 0-100 in steps of 10. At 100, right stays at 100 and left gives
        // 90; any change of level also unmutes.
        volume = std::clamp(volume + (nav == VLTNavRight ? VolumeStep : -VolumeStep), 0, 100);
        muted = false;
        return {Action::Kind::Volume};
    case VLTNavBack: return {Action::Kind::Resume};
    case VLTNavSelect: break;
    }
    switch (item) {
    case Item::Resume: return {Action::Kind::Resume};
    case Item::SaveState:
    case Item::LoadState:
        page = item == Item::SaveState ? Page::SaveSlots : Page::LoadSlots;
        // The slot pages open on the slot chosen last, so a save followed by a load lands on the
        // same slot.
        focused = lastSlot;
        return {};
    case Item::Reset: return {Action::Kind::Reset};
    case Item::Controls:
        page = Page::Controls;
        focused = 0;
        // Pulls device back into range if the device list has shrunk since the page last showed;
        // with only the keyboard listed it becomes 0.
        device = std::min(device, int(devices.size()) - 1);
        return {};
    case Item::Volume: muted = !muted; return {Action::Kind::Volume};
    case Item::Screenshot: return {Action::Kind::Screenshot};
    case Item::Quit: return {Action::Kind::Quit};
    case Item::Count: break;
    }
    return {};
}

PauseMenu::Action PauseMenu::onSlots(VLTNav nav) {
    const bool saving = page == Page::SaveSlots;
    switch (nav) {
    case VLTNavLeft:
    case VLTNavUp: focused = Moved(focused, -1, Slots); return {};
    case VLTNavRight:
    case VLTNavDown: focused = Moved(focused, 1, Slots); return {};
    case VLTNavBack:
        page = Page::Main;
        focused = int(saving ? Item::SaveState : Item::LoadState);
        return {};
    case VLTNavSelect: lastSlot = focused; return {saving ? Action::Kind::Save : Action::Kind::Load, focused};
    }
    return {};
}

PauseMenu::Action PauseMenu::onControls(VLTNav nav) {
    switch (nav) {
    case VLTNavUp: focused = Moved(focused, -1, ControlRows); return {};
    case VLTNavDown: focused = Moved(focused, 1, ControlRows); return {};
    case VLTNavLeft:
    case VLTNavRight: device = Moved(device, nav == VLTNavRight ? 1 : -1, int(devices.size())); return {};
    case VLTNavBack:
        page = Page::Main;
        focused = int(Item::Controls);
        return {};
    case VLTNavSelect: break;
    }
    // The last row is Reset to defaults. Every other row indexes ButtonBits, so row 0 assigns bit
    // 8 and row 1 assigns bit 0.
    if (focused == ControlRows - 1) return {Action::Kind::ResetControls, 0, 0, device};
    page = Page::Assigning;
    return {Action::Kind::Assign, 0, ButtonBits[size_t(focused)], device};
}

PauseMenu::Action PauseMenu::onQuestion(VLTNav nav) {
    switch (nav) {
    case VLTNavLeft:
    case VLTNavRight:
    case VLTNavUp:
    // There are two answers, Quit at 0 and Keep playing at 1, so every direction toggles between
    // them.
    case VLTNavDown: focused = 1 - focused; return {};
    case VLTNavBack:
        page = Page::Main;
        focused = int(Item::Quit);
        return {};
    case VLTNavSelect: break;
    }
    // Keep playing goes back to the main page with Quit game focused and returns no action.
    if (focused == 0) return {Action::Kind::QuitConfirmed};
    page = Page::Main;
    focused = int(Item::Quit);
    return {};
}

} // namespace veltrano::host
