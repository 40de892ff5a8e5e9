#include "player/keyboard_map.h"

#include <QKeyEvent>
#include <Qt>
#include <utility>

namespace veltrano::host {

namespace {
constexpr uint32_t B = 1u << 0, Y = 1u << 1, Start = 1u << 3, Up = 1u << 4, Down = 1u << 5, Left = 1u << 6,
                   Right = 1u << 7, A = 1u << 8, X = 1u << 9, L = 1u << 10, R = 1u << 11;

// XKB keycodes (evdev + 8) of the letter keys the game uses, at their US positions.
constexpr std::pair<quint32, int> UsLetterPositions[] = {
    {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {38, Qt::Key_A}, {39, Qt::Key_S},
    {40, Qt::Key_D}, {52, Qt::Key_Z}, {53, Qt::Key_X}, {54, Qt::Key_C}, {55, Qt::Key_V}};
} // namespace

int UsPositionKey(const QKeyEvent& event, QStringView platformName) {
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode == 0 || (platformName != u"xcb" && platformName != u"wayland")) return event.key();
    for (const auto& [code, key] : UsLetterPositions)
        if (code == scanCode) return key;
    const bool letter = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
    return letter ? Qt::Key_unknown : event.key();
}

uint32_t ButtonForKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_A:
    case Qt::Key_Left: return Left;
    case Qt::Key_S:
    case Qt::Key_Down: return Down;
    case Qt::Key_D:
    case Qt::Key_Right: return Right;
    case Qt::Key_W:
    case Qt::Key_Up: return Up;
    case Qt::Key_Z: return B;
    case Qt::Key_X:
    case Qt::Key_Space: return A;
    case Qt::Key_C: return X;
    case Qt::Key_V: return Y;
    case Qt::Key_Q: return L;
    case Qt::Key_E: return R;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Start;
    default: return 0;
    }
}

KeyboardButtons::KeyResult KeyboardButtons::Press(int qtKey, bool controlHeld) {
    if (qtKey == Qt::Key_Escape) return KeyResult::LeaveGame;
    if (controlHeld) {
        if (qtKey == Qt::Key_Control) Mask = 0;
        return KeyResult::NotOurs;
    }
    Mask |= ButtonForKey(qtKey);
    return KeyResult::Handled;
}

} // namespace veltrano::host
