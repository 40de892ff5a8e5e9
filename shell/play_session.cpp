/*
 * Runs one game in the main window. It builds the emulator view and its pause overlay, and sends
 * the view's requests (leave, menu, lost pad, quick save and load, screenshot) to the menu and
 * slot operations. While the menu is open, keys reach it through an event filter and pads through
 * a timer. The PauseMenu model holds the page, the volume and the last slot; act() applies its
 * Actions and refreshMenu() rebuilds the overlay after each change. States go through SaveSlots,
 * which writes on a thread of its own, so stop() waits for it before stopping the game.
 * updateWindowManners() runs again on every open, close and window state change.
 */
#include "shell/play_session.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardPaths>

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "platform/monotonic_clock.h"
#include "shell/pause_overlay.h"
#include "shell/player_settings.h"

using veltrano::host::PauseMenu;
using Request = VLTEmulatorView::Request;

namespace {
// A game that ran this long and changed its card asks before quitting (console frames).
constexpr int64_t QuestionAfterFrames = 60 * 60;
// Integer division gives 16 ms, so the open menu reads the pads about 60 times a second.
constexpr int MenuPollMs = 1000 / 60;
} // namespace

// The view's request callback captures this and calls onRequest, so requests only ever go to this
// session.
VLTPlaySession::VLTPlaySession(QMainWindow& window, veltrano::platform::GameControllers& controllers,
                               const Game& game, std::function<void()> ended,
                               std::function<uint32_t()> navBits)
    : window(window), controllers(controllers), info(game), ended(std::move(ended)),
      navBits(std::move(navBits)), saveSlots(game.statesFolder) {
    // Held in a QPointer, so `game` becomes null if the view is deleted elsewhere; the `if (game)`
    // checks below rely on that.
    this->game =
        new VLTEmulatorView(game.paths, controllers, [this](Request request) { onRequest(request); });
    overlay = new VLTPauseOverlay(this->game, pauseMenu);
    // Filtering the view lets menuKey take its key presses while the menu is up. Filtering the
    // window catches show, hide and state changes for updateWindowManners.
    this->game->installEventFilter(this);
    window.installEventFilter(this);

    // The stored volume is copied into the menu model so the Volume row starts at the saved value,
    // and applied to the game at once.
    const veltrano::host::VolumeSetting volume = veltrano::host::LoadVolume();
    pauseMenu.volume = volume.Percent;
    pauseMenu.muted = volume.Muted;
    this->game->setVolume(volume.Gain());
    this->game->setKeyboardMap(veltrano::host::LoadKeyboardMap());
    veltrano::host::LoadControllerMaps(controllers);
    // The quick keys start from the most recently saved slot, or slot 0 when no slot is used.
    pauseMenu.lastSlot = saveSlots.Newest();

    // The timer is only started by openMenu, and stopped by closeMenu and stop.
    padTimer.setInterval(MenuPollMs);
    connect(&padTimer, &QTimer::timeout, this, &VLTPlaySession::pollMenuPads);
    // Run now, so a window that is already full screen and showing loses its menu bar and keeps
    // the screen saver away from the start.
    updateWindowManners();
}

VLTPlaySession::~VLTPlaySession() {
    stop();
}

// Also run by the destructor. The timer stops first, so no poll acts while the session is torn
// down.
void VLTPlaySession::stop() {
    padTimer.stop();
    // A state still being written reaches the disk before the game is gone.
    saveSlots.Finish();
    screenSaver.Release();
    window.removeEventFilter(this);
    if (game) game->stop();
    window.menuBar()->show();
}

bool VLTPlaySession::menuOpen() const {
    return overlay->menuShown();
}

QString VLTPlaySession::notice() const {
    return overlay->notice();
}

// A lost pad opens the same menu. It shows the lost pads and closes by itself once they are all
// back (see pollMenuPads).
void VLTPlaySession::onRequest(Request request) {
    switch (request) {
    case Request::Leave: ended(); return;
    case Request::Menu:
    case Request::PadLost: openMenu(); return;
    case Request::QuickSave: saveSlot(pauseMenu.lastSlot); return;
    case Request::QuickLoad: loadSlot(pauseMenu.lastSlot); return;
    case Request::Screenshot: screenshot(); return;
    }
}

// Does nothing when the view is gone or the game is not running, so a failed start never shows the
// menu.
void VLTPlaySession::openMenu() {
    if (!game || !game->isRunning()) return;
    // Freezes the game under the menu.
    game->setHeld(true);
    // A player in the menu may well save or load next.
    saveSlots.Prepare(game->stateSize());
    pauseMenu.open();
    // The button that opened the menu (guide, the phone's menu control) is still down.
    menuControlBefore = true;
    navigator.gameEnded();
    refreshMenu();
    // Pads are only polled while the menu is open.
    padTimer.start();
    // Runs after refreshMenu because menuOpen() reads the overlay, which only counts as shown once
    // showMenu has run.
    updateWindowManners();
}

// With `byButton` false (all lost pads back), the buttons the returning players already hold reach
// the game at once.
void VLTPlaySession::closeMenu(bool byButton) {
    padTimer.stop();
    overlay->hideMenu();
    game->forgetLostPads();
    game->setHeld(false, byButton);
    game->setFocus();
    // Runs after hideMenu so menuOpen() is false, which hides the menu bar again in full screen
    // and blocks the screen saver.
    updateWindowManners();
}

// Rebuilds everything each call. The device list is always the keyboard first and then each
// full-profile controller, so device n above 0 means fullControllers()[n-1].
void VLTPlaySession::refreshMenu() {
    VLTPauseOverlay::Content content;
    content.title = info.title;
    for (int slot = 0; slot < veltrano::host::SaveSlots::Count; ++slot)
        content.slotList[size_t(slot)] = saveSlots.Describe(slot);
    content.controlLabels = controlLabels();
    for (const veltrano::host::LostPad& pad : game->lostPads())
        content.lostPads << QString::fromStdString(veltrano::host::LostPadText(pad));
    pauseMenu.devices = {QCoreApplication::translate("VLTPauseMenu", "Keyboard").toStdString()};
    for (const veltrano::platform::ControllerState& controller : fullControllers())
        pauseMenu.devices.push_back(
            controller.Name.empty() ? QCoreApplication::translate("VLTPauseMenu", "Controller").toStdString()
                                    : controller.Name);
    // Keeps the selected device valid when a controller went away. With device 2 and one pad left,
    // devices has 2 entries and device becomes 1. It never drops below 0, because the keyboard is
    // always listed.
    pauseMenu.device = std::min(pauseMenu.device, int(pauseMenu.devices.size()) - 1);
    overlay->showMenu(content);
}

// Actions that close the menu or end the game return early, skipping the final refreshMenu, which
// would show the overlay again.
void VLTPlaySession::act(const PauseMenu::Action& action) {
    using Kind = PauseMenu::Action::Kind;
    switch (action.What) {
    case Kind::None: break;
    case Kind::Resume: closeMenu(); return;
    case Kind::Save: saveSlot(action.Slot); break;
    case Kind::Load:
        // A loaded state plays on at once, as the quick key does.
        if (loadSlot(action.Slot)) closeMenu();
        return;
    case Kind::Reset:
        game->reset();
        closeMenu();
        return;
    case Kind::Screenshot: screenshot(); break;
    case Kind::Quit:
        // Asks only past 3600 frames with a changed card. At 3601 frames and a changed card the
        // menu asks; at 3600, or with the card unchanged, the game quits at once.
        if (game->frames() > QuestionAfterFrames && game->cardChangedSinceStart())
            pauseMenu.askQuit(info.title.toStdString());
        else
            quit();
        break;
    case Kind::QuitConfirmed: quit(); return;
    case Kind::Volume: {
        // The menu model already holds the new percent and mute; here they are stored and applied.
        const veltrano::host::VolumeSetting volume{pauseMenu.volume, pauseMenu.muted};
        veltrano::host::StoreVolume(volume);
        game->setVolume(volume.Gain());
        break;
    }
    // Remembered until the next key (keyboard, in menuKey) or pad control (in assignControl)
    // completes it.
    case Kind::Assign: assigning = action; break;
    case Kind::ResetControls:
        // Device 0 is the keyboard; device n is fullControllers()[n-1].
        if (action.Device == 0) {
            veltrano::host::ResetKeyboardMap();
            game->setKeyboardMap(veltrano::host::DefaultKeyboardMap());
        } else if (const auto pads = fullControllers(); action.Device <= int(pads.size())) {
            const std::string& guid = pads[size_t(action.Device - 1)].Guid;
            veltrano::host::ResetControllerMap(guid);
            controllers.ClearMap(guid);
        }
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Controls reset to defaults"));
        break;
    }
    // `game` is a QPointer, so this skips the refresh once the view is gone.
    if (game) refreshMenu();
}

// Deferred with a zero timer, so ended() runs after act and refreshMenu have returned, never from
// inside them.
void VLTPlaySession::quit() {
    // The shell stops the game (the card is written) and syncs it as after any game.
    QTimer::singleShot(0, this, [this] { ended(); });
}

void VLTPlaySession::saveSlot(int slot) {
    // Set before saving, so the quick keys follow the slot chosen last, even when the save fails.
    pauseMenu.lastSlot = slot;
    const auto serialize = [this](veltrano::host::StateBuffer& state) { return game->saveState(state); };
    // The files are written while the game goes on; a write that fails says so when it does.
    const auto written = [this, slot](bool ok) {
        if (ok) return;
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Could not save slot %1").arg(slot + 1));
        // By the time this runs, SaveSlots has cleared its pending slot for the latest write, so
        // the refresh shows the slot as the files left it.
        if (menuOpen()) refreshMenu();
    };
    // Save returns false when the folder cannot be made or serialization fails; that path shows
    // the same failure notice. Slots are 0-based, and notices add 1, so slot 0 reads as "slot 1".
    if (saveSlots.Save(slot, serialize, game->picture(), written))
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Saved slot %1").arg(slot + 1));
    else
        written(false);
}

bool VLTPlaySession::loadSlot(int slot) {
    // Null for a missing or unreadable file. In that case lastSlot stays unchanged.
    const veltrano::host::StateBuffer* state = saveSlots.Load(slot);
    // An empty slot asks nothing and changes nothing.
    if (state == nullptr) {
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Slot %1 is empty").arg(slot + 1));
        return false;
    }
    pauseMenu.lastSlot = slot;
    // The Undo buffer receives the current state first, so the game can put it back when the core
    // refuses the loaded one.
    if (game->loadState(*state, saveSlots.Undo())) {
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Loaded slot %1").arg(slot + 1));
        return true;
    }
    overlay->notify(QCoreApplication::translate("VLTPauseMenu",
                                                "Slot %1 was saved by another version of the game or console")
                        .arg(slot + 1));
    return false;
}

void VLTPlaySession::screenshot() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Veltrano";
    // The time, down to milliseconds, keeps two shots taken in the same second from overwriting
    // each other.
    const QString name =
        info.title + QDateTime::currentDateTime().toString(" yyyy-MM-dd HH.mm.ss.zzz") + ".png";
    const QImage picture = game->picture();
    // Short-circuits in order, so a null picture neither makes the folder nor writes a file.
    if (!picture.isNull() && QDir().mkpath(folder) && picture.save(folder + "/" + name, "PNG"))
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Screenshot saved in Pictures/Veltrano"));
    else
        overlay->notify(QCoreApplication::translate("VLTPauseMenu", "Could not save the screenshot"));
}

bool VLTPlaySession::eventFilter(QObject* watched, QEvent* event) {
    // Window events are only watched, never consumed.
    if (watched == &window) {
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show ||
            event->type() == QEvent::Hide)
            updateWindowManners();
        return false;
    }
    // Key releases are swallowed too, so the game never sees the release of a press the menu took.
    if (watched == game && menuOpen() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (event->type() == QEvent::KeyPress) menuKey(*static_cast<QKeyEvent*>(event));
        // While the menu is up, keys are the menu's: none reaches the game.
        return true;
    }
    return false;
}

void VLTPlaySession::menuKey(QKeyEvent& event) {
    const int key = veltrano::host::UsPositionKey(event, QGuiApplication::platformName());
    // While the keyboard waits for an assignment, Escape cancels it. Reserved keys and
    // auto-repeats are ignored, so the page keeps waiting.
    if (pauseMenu.currentPage() == PauseMenu::Page::Assigning && assigning.Device == 0) {
        if (key == Qt::Key_Escape) {
            pauseMenu.assigned();
        } else if (!veltrano::host::IsReservedKey(key) && !event.isAutoRepeat()) {
            veltrano::host::KeyboardMap map =
                veltrano::host::AssignKey(veltrano::host::LoadKeyboardMap(), 1u << assigning.Button, key);
            veltrano::host::StoreKeyboardMap(map);
            game->setKeyboardMap(std::move(map));
            pauseMenu.assigned();
        }
        // Refreshes even after an ignored key, so the page always matches the model.
        refreshMenu();
        return;
    }
    // A held P or Pause repeats; ignoring repeats keeps the press that opened the menu from
    // closing it again.
    if (event.isAutoRepeat() && (key == Qt::Key_P || key == Qt::Key_Pause)) return;
    // Closes on a fresh P or Pause, except while a controller assignment is waiting.
    if ((key == Qt::Key_P || key == Qt::Key_Pause) && pauseMenu.currentPage() != PauseMenu::Page::Assigning) {
        closeMenu();
        return;
    }
    if (key == Qt::Key_F12) {
        screenshot();
        return;
    }
    VLTNav nav;
    // Any other key goes through the shared key-to-navigation mapping.
    if (VLTNavForKey(event, nav)) act(pauseMenu.handleNav(nav));
}

// Lists only controllers with FullProfile, in the order Controllers() gives them. The menu's
// device numbers and controlLabels index this list as device minus one.
std::vector<veltrano::platform::ControllerState> VLTPlaySession::fullControllers() const {
    std::vector<veltrano::platform::ControllerState> full;
    for (veltrano::platform::ControllerState& controller : controllers.Controllers())
        if (controller.FullProfile) full.push_back(std::move(controller));
    return full;
}

void VLTPlaySession::pollMenuPads() {
    if (!game) return;
    // While a pad assignment waits, the pads only assign: nothing closes or moves the menu.
    if (pauseMenu.currentPage() == PauseMenu::Page::Assigning && assigning.Device > 0) {
        assignControl();
        return;
    }
    // The menu's own control closes it again: the guide button or the phone's menu control,
    // pressed anew.
    bool menuControl = (VLTPhonePad::buttons() & veltrano::host::PhoneMenu) != 0;
    for (const veltrano::platform::ControllerState& controller : fullControllers())
        menuControl = menuControl || controller.Pause;
    // Acts only on an edge. Because openMenu sets menuControlBefore, the button that opened the
    // menu must be let go before a press closes it.
    const bool pressed = menuControl && !menuControlBefore;
    menuControlBefore = menuControl;
    if (pressed) {
        closeMenu();
        return;
    }
    const bool hadLost = !game->lostPads().empty();
    if (hadLost) {
        // Keeps the lost pads' countdown going, and plays on once all of them are back.
        game->refreshLostPads();
        if (game->lostPads().empty()) {
            // Every pad is back: play on, with whatever the returning players already hold.
            closeMenu(false);
            return;
        }
    }
    // Navigation only when nothing above has closed the menu. With lost pads and no move, the menu
    // is still refreshed so their countdown text stays current.
    if (const std::optional<VLTNav> nav =
            navigator.poll(navBits(), veltrano::platform::MonotonicSeconds(), false)) {
        act(pauseMenu.handleNav(*nav));
    } else if (hadLost) {
        refreshMenu();
    }
}

void VLTPlaySession::assignControl() {
    const auto pads = fullControllers();
    // The pad being assigned went away, so the assignment ends with nothing changed.
    if (assigning.Device > int(pads.size())) {
        pauseMenu.assigned();
        refreshMenu();
        return;
    }
    const veltrano::platform::ControllerState& pad = pads[size_t(assigning.Device - 1)];
    const std::optional<veltrano::platform::Control> control = veltrano::platform::FirstPressed(pad.Raw);
    // Nothing is pressed yet, so the next poll looks again.
    if (!control) return;
    veltrano::platform::ControllerMap map = controllers.MapOf(pad.Guid);
    // One control gives one button: it leaves whatever button had it.
    for (veltrano::platform::Control& given : map)
        if (given == *control) given = veltrano::platform::Control::None;
    map[size_t(assigning.Button)] = *control;
    // Applied to the live controllers and stored, so the next session loads it too.
    controllers.SetMap(pad.Guid, map);
    veltrano::host::StoreControllerMap(pad.Guid, map);
    pauseMenu.assigned();
    // The control just pressed must not also move through the menu.
    navigator.gameEnded();
    refreshMenu();
}

// Gives one label per PauseMenu::ButtonBits entry. For the keyboard (device 0, or an index past
// the pads) it lists every key whose mask is exactly that bit, or a dash when none is; for a
// controller it names the control mapped to the bit. The keyboard map is read from the settings,
// not from the view.
QStringList VLTPlaySession::controlLabels() const {
    QStringList labels;
    const int device = pauseMenu.device;
    const auto pads = fullControllers();
    const veltrano::host::KeyboardMap keys = veltrano::host::LoadKeyboardMap();
    for (const int bit : PauseMenu::ButtonBits) {
        if (device == 0 || device > int(pads.size())) {
            QStringList names;
            for (const auto& [key, button] : keys)
                if (button == 1u << bit) names << veltrano::host::KeyName(key);
            labels << (names.isEmpty() ? QString("—") : names.join(", "));
        } else {
            const veltrano::platform::ControllerMap map = controllers.MapOf(pads[size_t(device - 1)].Guid);
            labels << veltrano::platform::ControlName(map[size_t(bit)]);
        }
    }
    return labels;
}

void VLTPlaySession::updateWindowManners() {
    // Counts as playing only with the view present, the start not failed and the menu closed.
    const bool playing = game && !game->startFailed() && !menuOpen();
    // Full-screen play shows the game alone; the menu bar returns with the pause menu and on
    // leaving full screen.
    window.menuBar()->setVisible(!(window.isFullScreen() && playing));
    // The screen saver is blocked only while playing in a visible, unminimized window; anything
    // else releases it.
    if (playing && window.isVisible() && !window.isMinimized())
        screenSaver.Inhibit(QCoreApplication::translate("VLTPauseMenu", "Playing a game"));
    else
        screenSaver.Release();
}
