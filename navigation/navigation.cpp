/*
 * Maps key presses to navigation commands, and keeps the registered shell in a file-local pointer
 * that VLTSetApp replaces and VLTApp returns.
 */
#include "navigation/navigation.h"

#include <QKeyEvent>

namespace {
VLTShell* CurrentShell = nullptr;
}

bool VLTNavForKey(const QKeyEvent& event, VLTNav& nav) {
    // Any modifier set that includes Ctrl gives no command, while Shift or Alt with Return still
    // selects.
    if (event.modifiers() & Qt::ControlModifier) return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: // keypad Enter
    case Qt::Key_Space: nav = VLTNavSelect; return true;
    case Qt::Key_Backspace:
    case Qt::Key_Escape: nav = VLTNavBack; return true;
    case Qt::Key_Left: nav = VLTNavLeft; return true;
    case Qt::Key_Right: nav = VLTNavRight; return true;
    case Qt::Key_Down: nav = VLTNavDown; return true;
    case Qt::Key_Up: nav = VLTNavUp; return true;
    default: return false;
    }
}

VLTShell* VLTApp() {
    return CurrentShell;
}

void VLTSetApp(VLTShell* shell) {
    CurrentShell = shell;
}
