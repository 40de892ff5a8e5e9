// What a screen reader sees of the painted screens. The catalog, account and credits screens draw
// their controls themselves, so Qt's accessibility knows only a blank widget; these interfaces
// describe what is drawn: the catalog's header buttons, its strip of cards as a list, the selected
// game's details as text and its actions as buttons (with their labels, focus and whether they are
// shown), the account screen's buttons and message, the credits page's text. Screens announce
// focus moves with VLTAccessibleFocus so that a reader follows the player.
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

// One painted control of a screen, as the screen describes it at the moment it is asked.
struct VLTAccessiblePart {
    QAccessible::Role role = QAccessible::PushButton;
    QString name{};
    QString description{};
    QRectF rect{}; // in widget pixels; empty when the control is not drawn
    bool focused = false;
    bool selected = false;         // a list item that is the current one
    bool shown = true;             // false: hidden (the Delete button of a game that is not installed)
    QList<int> children{};         // a list's items, by part key
    int parent = -1;               // the part key of the list holding it, -1 for the screen itself
    std::function<void()> press{}; // what "press" does, for buttons
};

// A painted screen that describes its controls: the keys of its top-level parts, and each part by
// its key. Keys are stable while the part exists (the catalog uses 1000 + index for its cards).
class VLTAccessibleScreen {
  public:
    virtual ~VLTAccessibleScreen() = default;
    virtual QList<int> accessibleParts() const = 0;
    virtual VLTAccessiblePart accessiblePart(int key) const = 0;
    // The part with the keyboard focus, -1 for none.
    virtual int accessibleFocus() const = 0;
};

// Registers the interfaces with Qt's accessibility, once; every painted screen calls it.
void VLTInstallScreenAccessibility();
// Tells a screen reader that the focus moved to part `key` of `screen` (a widget that is a
// VLTAccessibleScreen); nothing when no reader listens.
void VLTAccessibleFocus(QWidget* screen, int key);
