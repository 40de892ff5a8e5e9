// The keyboard's console buttons, from Qt key events as the view receives them.
#include <gtest/gtest.h>

#include <Qt>

#include "keyboard_map.h"

namespace {

using veltrano::host::ButtonForKey;
using veltrano::host::KeyboardButtons;
using Result = KeyboardButtons::KeyResult;

// Button masks as bits of Buttons() and ButtonForKey. Bit 2 has no constant here.
constexpr uint32_t B = 1u << 0, Y = 1u << 1, Start = 1u << 3, Up = 1u << 4, Down = 1u << 5, Left = 1u << 6,
                   Right = 1u << 7, A = 1u << 8, X = 1u << 9, L = 1u << 10, R = 1u << 11;

// Both WASD and the arrows steer, X and Space both give A, and Return and Enter both give Start.
// Unmapped keys such as F, Escape and Tab give 0, and a failure prints the Qt key code.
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

// Held keys OR their masks together, and a repeated press of a held key changes nothing. Releasing
// one key clears only its own mask.
TEST(Keyboard, HeldKeysCombineAndReleaseOneByOne) {
    KeyboardButtons keyboard;
    EXPECT_EQ(keyboard.Press(Qt::Key_X, false), Result::Handled);
    keyboard.Press(Qt::Key_Left, false);
    keyboard.Press(Qt::Key_X, false); // auto-repeat
    EXPECT_EQ(keyboard.Buttons(), A | Left);
    keyboard.Release(Qt::Key_X);
    EXPECT_EQ(keyboard.Buttons(), Left);
}

// The second argument of Press says whether Control is held. With it, a mapped key is NotOurs and
// sets no bit, and a Control press drops the X already held.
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

// Escape gives LeaveGame with or without Control, though ButtonForKey maps it to 0.
TEST(Keyboard, EscapeLeavesWhateverModifiersAreHeld) {
    KeyboardButtons keyboard;
    EXPECT_EQ(keyboard.Press(Qt::Key_Escape, false), Result::LeaveGame);
    EXPECT_EQ(keyboard.Press(Qt::Key_Escape, true), Result::LeaveGame);
}

} // namespace
