// The pause menu drawn over the frozen game in the screens' style: the picture dimmed, a panel
// with the game's title and the page of the menu (the main items, the four slots with their
// thumbnails, the buttons of a keyboard or controller, the question before quitting), the pads
// the game lost, and a short notice line. Outside the menu it shows only the notice ("Loaded
// slot 2"), over the running game, for a couple of seconds. The game's own window draws it: the
// overlay paints a picture of the view's size and hands it over whenever what it shows changes.
#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>

#include "player/emulator_view.h"
#include "shell/pause_menu.h"
#include "shell/save_slots.h"

class VLTPauseOverlay : public QObject {
  public:
    // What the overlay shows besides the menu's own state.
    struct Content {
        QString title; // the game's
        std::array<veltrano::host::SaveSlots::Slot, veltrano::host::SaveSlots::Count> slotList;
        QStringList controlLabels; // per listed button: the key or control that gives it
        QStringList lostPads;      // "P2 (Anna) lost the connection — waiting 7 s"
    };

    // Covers `game` and follows its size.
    VLTPauseOverlay(VLTEmulatorView* game, const veltrano::host::PauseMenu& menu);

    void showMenu(const Content& content);
    void hideMenu();
    bool menuShown() const { return menuUp; }
    // A short line at the bottom, for a few seconds, with or without the menu.
    void notify(const QString& text);
    const QString& notice() const { return noticeText; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Has what shows painted once the events of the moment are handled: a menu step and its
    // notice are one picture.
    void update();
    // Paints what shows now and hands it to the game's window.
    void refresh();
    // Paints onto a view of `size`; the part painted, in the view's units.
    QRectF paint(QPainter& painter, QSize size);
    void paintMain(QPainter& painter);
    void paintSlots(QPainter& painter);
    void paintControls(QPainter& painter);
    void paintQuestion(QPainter& painter);
    QRectF paintNotice(QPainter& painter);

    VLTEmulatorView* game;
    const veltrano::host::PauseMenu& menu;
    Content content;
    bool menuUp = false;
    QString noticeText;
    QTimer noticeTimer;
    // Kept from picture to picture: a fresh one of the view's size costs a page fault per 4 KiB.
    QImage picture;
    bool refreshing = false; // a refresh is on its way
};
