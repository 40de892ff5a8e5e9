// The keyboard's console buttons, from Qt key events as the view receives them.
#include <gtest/gtest.h>

#include <QInputDevice>
#include <QKeyEvent>
#include <Qt>

#include "player/keyboard_map.h"

namespace {

using veltrano::host::ButtonForKey;
using veltrano::host::KeyboardButtons;
using veltrano::host::UsPositionKey;
using Result = KeyboardButtons::KeyResult;

constexpr uint32_t B = 1u << 0, Y = 1u << 1, Start = 1u << 3, Up = 1u << 4, Down = 1u << 5, Left = 1u << 6,
                   Right = 1u << 7, A = 1u << 8, X = 1u << 9, L = 1u << 10, R = 1u << 11;

TEST(Keyboard, EveryMappedKey) {
    const std::pair<int, uint32_t> keys[] = {
        {Qt::Key_A, Left},      {Qt::Key_S, Down},      {Qt::Key_D, Right},   {Qt::Key_W, Up},
        {Qt::Key_Left, Left},   {Qt::Key_Right, Right}, {Qt::Key_Down, Down}, {Qt::Key_Up, Up},
        {Qt::Key_Z, B},         {Qt::Key_X, A},         {Qt::Key_Space, A},   {Qt::Key_C, X},
        {Qt::Key_V, Y},         {Qt::Key_Q, L},         {Qt::Key_E, R},       {Qt::Key_Return, Start},
        {Qt::Key_Enter, Start}, {Qt::Key_F, 0},         {Qt::Key_Escape, 0},  {Qt::Key_Tab, 0}};
    for (const auto& [key, button] : keys)
        EXPECT_EQ(ButtonForKey(key), button) << key;
}

TEST(Keyboard, HeldKeysCombineAndReleaseOneByOne) {
    KeyboardButtons keyboard;
    EXPECT_EQ(keyboard.Press(Qt::Key_X, false), Result::Handled);
    keyboard.Press(Qt::Key_Left, false);
    keyboard.Press(Qt::Key_X, false); // auto-repeat
    EXPECT_EQ(keyboard.Buttons(), A | Left);
    keyboard.Release(Qt::Key_X);
    EXPECT_EQ(keyboard.Buttons(), Left);
}

TEST(Keyboard, ControlMakesShortcutsNotButtons) {
    KeyboardButtons keyboard;
    EXPECT_EQ(keyboard.Press(Qt::Key_X, true), Result::NotOurs); // Ctrl+X presses nothing
    EXPECT_EQ(keyboard.Buttons(), 0u);

    keyboard.Press(Qt::Key_X, false);
    keyboard.Press(Qt::Key_Control, true); // pressing Ctrl while holding X releases it
    EXPECT_EQ(keyboard.Buttons(), 0u);

    keyboard.Press(Qt::Key_Z, false);
    keyboard.Release(Qt::Key_Z); // released with Ctrl held or not
    EXPECT_EQ(keyboard.Buttons(), 0u);
}

TEST(Keyboard, EscapeLeavesWhateverModifiersAreHeld) {
    KeyboardButtons keyboard;
    EXPECT_EQ(keyboard.Press(Qt::Key_Escape, false), Result::LeaveGame);
    EXPECT_EQ(keyboard.Press(Qt::Key_Escape, true), Result::LeaveGame);
}

// Events as other layouts deliver them: the key they type, and the XKB keycode of the position.
TEST(Keyboard, LettersGoByPositionWhereThePlatformGivesIt) {
    struct Case {
        const char* Platform;
        int Typed;        // what the layout types there
        quint32 ScanCode; // XKB keycode, 0 for synthesized events
        uint32_t Button;
        const char* What;
    };
    const Case cases[] = {
        {"xcb", Qt::Key_Z, 25, Up, "AZERTY: the key at W types Z"},
        {"xcb", Qt::Key_W, 52, B, "AZERTY: the key at Z types W"},
        {"xcb", Qt::Key_Q, 38, Left, "AZERTY: the key at A types Q"},
        {"wayland", Qt::Key_A, 24, L, "AZERTY: the key at Q types A"},
        {"xcb", 0x0426, 25, Up, "Cyrillic: the key at W types Ц"},
        {"wayland", 0x0424, 38, Left, "Cyrillic: the key at A types Ф"},
        {"xcb", Qt::Key_Y, 52, B, "QWERTZ: the key at Z types Y"},
        {"xcb", Qt::Key_Z, 29, 0, "QWERTZ: the key at Y types Z, a letter at no game position"},
        {"xcb", Qt::Key_Space, 65, A, "Space goes by its meaning"},
        {"xcb", Qt::Key_Return, 36, Start, "so does Return"},
        {"xcb", Qt::Key_Enter, 104, Start, "and keypad Enter"},
        {"xcb", Qt::Key_Left, 113, Left, "and the arrows"},
        {"xcb", Qt::Key_W, 0, Up, "a synthesized event without a scan code"},
        {"offscreen", Qt::Key_Z, 25, B, "platforms without XKB keycodes go by the key typed"},
        {"offscreen", Qt::Key_W, 0, Up, "offscreen, synthesized"},
    };
    // A device of the test's own: without an application, Qt's default keyboard would never be freed.
    const QInputDevice keyboard("test keyboard", 1, QInputDevice::DeviceType::Keyboard);
    const auto press = [&keyboard](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        return QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, {}, false, 1, &keyboard);
    };
    for (const Case& c : cases) {
        const QKeyEvent event = press(c.Typed, Qt::NoModifier, c.ScanCode);
        EXPECT_EQ(ButtonForKey(UsPositionKey(event, QString::fromLatin1(c.Platform))), c.Button) << c.What;
    }
    // Ctrl keeps its meaning, so it still releases the keyboard's buttons.
    const QKeyEvent control = press(Qt::Key_Control, Qt::ControlModifier, 37);
    EXPECT_EQ(UsPositionKey(control, u"xcb"), Qt::Key_Control);
}

} // namespace

namespace {

TEST(Keyboard, AssigningAKeyMovesTheButtonToItAlone) {
    using veltrano::host::AssignKey;
    using veltrano::host::DefaultKeyboardMap;
    // A from X and Space to J; J had nothing, X and Space now press nothing.
    const auto map = AssignKey(DefaultKeyboardMap(), A, Qt::Key_J);
    EXPECT_EQ(ButtonForKey(Qt::Key_J, map), A);
    EXPECT_EQ(ButtonForKey(Qt::Key_X, map), 0u);
    EXPECT_EQ(ButtonForKey(Qt::Key_Space, map), 0u);
    EXPECT_EQ(ButtonForKey(Qt::Key_Z, map), B); // others stay
    // A key that had a button gives it up.
    const auto moved = AssignKey(map, Start, Qt::Key_Z);
    EXPECT_EQ(ButtonForKey(Qt::Key_Z, moved), Start);
    EXPECT_EQ(ButtonForKey(Qt::Key_Return, moved), 0u);

    KeyboardButtons keyboard;
    keyboard.SetMap(moved);
    keyboard.Press(Qt::Key_J, false);
    keyboard.Press(Qt::Key_Z, false);
    EXPECT_EQ(keyboard.Buttons(), A | Start);
    EXPECT_TRUE(veltrano::host::IsReservedKey(Qt::Key_F5));
    EXPECT_FALSE(veltrano::host::IsReservedKey(Qt::Key_J));
}

} // namespace
