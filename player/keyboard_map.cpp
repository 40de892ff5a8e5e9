/*
 * Turns key events into US-position keys, looks them up in a list of key-to-button pairs, and
 * keeps port 1's pressed-button mask. AssignKey rebinds by filtering and appending to a copy of
 * the list. IsReservedKey names the keys no binding may take.
 */
#include "player/keyboard_map.h"

#include <QKeyEvent>
#include <Qt>
#include <utility>

namespace veltrano::host {

namespace {
// The bit positions are libretro joypad ids: 0 B, 1 Y, 3 Start, 4 to 7 the directions, 8 A, 9 X,
// 10 L, 11 R; bit 2 has no constant.
constexpr uint32_t B = 1u << 0, Y = 1u << 1, Start = 1u << 3, Up = 1u << 4, Down = 1u << 5, Left = 1u << 6,
                   Right = 1u << 7, A = 1u << 8, X = 1u << 9, L = 1u << 10, R = 1u << 11;

// XKB keycodes (evdev + 8) of the letter keys, at their US positions: the game's keys and any
// letter the player gives a button.
constexpr std::pair<quint32, int> UsLetterPositions[] = {
    {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {27, Qt::Key_R}, {28, Qt::Key_T}, {29, Qt::Key_Y},
    {30, Qt::Key_U}, {31, Qt::Key_I}, {32, Qt::Key_O}, {33, Qt::Key_P}, {38, Qt::Key_A}, {39, Qt::Key_S},
    {40, Qt::Key_D}, {41, Qt::Key_F}, {42, Qt::Key_G}, {43, Qt::Key_H}, {44, Qt::Key_J}, {45, Qt::Key_K},
    {46, Qt::Key_L}, {52, Qt::Key_Z}, {53, Qt::Key_X}, {54, Qt::Key_C}, {55, Qt::Key_V}, {56, Qt::Key_B},
    {57, Qt::Key_N}, {58, Qt::Key_M}};
} // namespace

int UsPositionKey(const QKeyEvent& event, QStringView platformName) {
    const quint32 scanCode = event.nativeScanCode();
    // Without a scan code, or off X11 and Wayland, the layout's own key is used.
    if (scanCode == 0 || (platformName != u"xcb" && platformName != u"wayland")) return event.key();
    for (const auto& [code, key] : UsLetterPositions)
        if (code == scanCode) return key;
    const bool letter = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
    // An unknown letter becomes Key_unknown, which IsReservedKey counts as reserved, so it can
    // never be bound.
    return letter ? Qt::Key_unknown : event.key();
}

const KeyboardMap& DefaultKeyboardMap() {
    static const KeyboardMap Map{{Qt::Key_A, Left},       {Qt::Key_Left, Left},  {Qt::Key_S, Down},
                                 {Qt::Key_Down, Down},    {Qt::Key_D, Right},    {Qt::Key_Right, Right},
                                 {Qt::Key_W, Up},         {Qt::Key_Up, Up},      {Qt::Key_Z, B},
                                 {Qt::Key_X, A},          {Qt::Key_Space, A},    {Qt::Key_C, X},
                                 {Qt::Key_V, Y},          {Qt::Key_Q, L},        {Qt::Key_E, R},
                                 {Qt::Key_Return, Start}, {Qt::Key_Enter, Start}};
    return Map;
}

uint32_t ButtonForKey(int qtKey, const KeyboardMap& map) {
    // The first matching pair wins.
    for (const auto& [key, button] : map)
        if (key == qtKey) return button;
    return 0;
}

KeyboardMap AssignKey(KeyboardMap map, uint32_t button, int qtKey) {
    // Assigning A to Z on the default map removes {Z,B}, {X,A} and {Space,A}, then adds {Z,A},
    // which leaves B with no key.
    std::erase_if(map,
                  [&](const auto& binding) { return binding.first == qtKey || binding.second == button; });
    map.emplace_back(qtKey, button);
    return map;
}

bool IsReservedKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape:
    case Qt::Key_P:
    case Qt::Key_Pause:
    case Qt::Key_F5:
    case Qt::Key_F8:
    case Qt::Key_F11:
    case Qt::Key_F12:
    case Qt::Key_Tab:
    case Qt::Key_Control:
    case Qt::Key_unknown: return true;
    default: return false;
    }
}

KeyboardButtons::KeyResult KeyboardButtons::Press(int qtKey, bool controlHeld) {
    // Escape is checked before Ctrl, so Ctrl+Escape still leaves the game.
    if (qtKey == Qt::Key_Escape) return KeyResult::LeaveGame;
    if (controlHeld) {
        if (qtKey == Qt::Key_Control) Mask = 0;
        return KeyResult::NotOurs;
    }
    // A key bound to nothing ORs 0 and still counts as handled.
    Mask |= ButtonForKey(qtKey, Map);
    return KeyResult::Handled;
}

} // namespace veltrano::host
