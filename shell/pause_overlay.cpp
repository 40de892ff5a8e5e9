/*
 * Renders the pause menu and the short notice into an offscreen image and hands it, with the
 * rectangle actually painted, to the emulator view through setOverlay. Every change (showMenu,
 * hideMenu, notify, the notice timer, a resize) goes through update, which merges changes into one
 * refresh on the next event-loop turn. refresh sizes the image to the view in device pixels. paint
 * draws in canvas coordinates given by the style's canvas transform and picks the page painter
 * from the PauseMenu, which it only reads. When neither the menu nor a notice shows, the view gets
 * an empty overlay.
 */
#include "shell/pause_overlay.h"

#include <QCoreApplication>
#include <QLocale>

#include <QEvent>
#include <QPainter>
#include <utility>

#include "style/screen_style.h"

using veltrano::host::PauseMenu;
using veltrano::host::SaveSlots;

namespace {

// How long a notice stays after the last notify, in milliseconds; a new notify restarts the count.
constexpr int NoticeMs = 2500;
// The panel in the middle of the 1024 x 576 canvas.
constexpr QRectF PanelRect(262, 48, 500, 480);
// Main-page rows: 8 items of 40 plus a gap of 10, starting 64 below the panel top. The last row
// therefore ends at 48 + 64 + 7 × 50 + 40 = 502, inside the panel's bottom edge at 528.
constexpr qreal ItemHeight = 40, ItemGap = 10, ItemWidth = 300;

// Indexed by PauseMenu::Item, so the order must match that enum. QT_TRANSLATE_NOOP only marks the
// strings for extraction; Tr translates them when they are drawn.
const char* const MainItems[] = {
    QT_TRANSLATE_NOOP("VLTPauseMenu", "Resume"),     QT_TRANSLATE_NOOP("VLTPauseMenu", "Save state"),
    QT_TRANSLATE_NOOP("VLTPauseMenu", "Load state"), QT_TRANSLATE_NOOP("VLTPauseMenu", "Reset"),
    QT_TRANSLATE_NOOP("VLTPauseMenu", "Controls"),   QT_TRANSLATE_NOOP("VLTPauseMenu", "Volume"),
    QT_TRANSLATE_NOOP("VLTPauseMenu", "Screenshot"), QT_TRANSLATE_NOOP("VLTPauseMenu", "Quit game")};
// Indexed by Controls page row, so the entries follow ButtonBits' order with one name per listed
// button. The face-button letters are not marked for translation.
const char* const ButtonNames[] = {"A",
                                   "B",
                                   "X",
                                   "Y",
                                   "L",
                                   "R",
                                   QT_TRANSLATE_NOOP("VLTPauseMenu", "Start"),
                                   QT_TRANSLATE_NOOP("VLTPauseMenu", "Up"),
                                   QT_TRANSLATE_NOOP("VLTPauseMenu", "Down"),
                                   QT_TRANSLATE_NOOP("VLTPauseMenu", "Left"),
                                   QT_TRANSLATE_NOOP("VLTPauseMenu", "Right")};

QString Tr(const char* text) {
    return QCoreApplication::translate("VLTPauseMenu", text);
}

QColor Colour(QRgb rgb) {
    return QColor::fromRgb(rgb);
}

} // namespace

VLTPauseOverlay::VLTPauseOverlay(VLTEmulatorView* game, const PauseMenu& menu)
    : QObject(game), game(game), menu(menu) {
    // The filter lets the overlay see the view's resizes and repaint at the new size. Parenting to
    // game ties the overlay's lifetime to the view.
    game->installEventFilter(this);
    noticeTimer.setSingleShot(true);
    // When the notice expires, clearing the text and updating either drops the pill or, if nothing
    // else shows, removes the overlay.
    connect(&noticeTimer, &QTimer::timeout, this, [this] {
        noticeText.clear();
        update();
    });
}

bool VLTPauseOverlay::eventFilter(QObject*, QEvent* event) {
    // Returning false lets the view handle the event as usual. A resize while nothing shows needs
    // no new picture.
    if (event->type() == QEvent::Resize && (menuUp || !noticeText.isEmpty())) update();
    return false;
}

void VLTPauseOverlay::showMenu(const Content& shown) {
    content = shown;
    menuUp = true;
    update();
}

void VLTPauseOverlay::hideMenu() {
    menuUp = false;
    update();
}

void VLTPauseOverlay::notify(const QString& text) {
    noticeText = text;
    noticeTimer.start(NoticeMs);
    update();
}

void VLTPauseOverlay::update() {
    // exchange sets the flag and returns its old value, so another update before the queued
    // refresh runs returns at once. The flag is cleared just before refresh, so a later update
    // queues a new one.
    if (std::exchange(refreshing, true)) return;
    QTimer::singleShot(0, this, [this] {
        refreshing = false;
        refresh();
    });
}

void VLTPauseOverlay::refresh() {
    if (!menuUp && noticeText.isEmpty()) {
        // An empty image and an empty rectangle take the overlay off the view.
        game->setOverlay({}, {});
        return;
    }
    const qreal ratio = game->devicePixelRatioF();
    // The image is reallocated only when the view's size in device pixels changes; otherwise it is
    // reused and cleared to transparent.
    if (picture.size() != game->size() * ratio) {
        picture = QImage(game->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
    }
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRectF painted = paint(painter, game->size());
    painter.end();
    // paint returns view units. Scaling by the ratio and aligning outward gives the device-pixel
    // rectangle the view should take from the image. Example: with ratio 2, (400.5, 532, 220, 36)
    // becomes (801, 1064, 440, 72).
    const QRectF inPixels(painted.topLeft() * ratio, painted.size() * ratio);
    game->setOverlay(picture, inPixels.toAlignedRect());
}

QRectF VLTPauseOverlay::paint(QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform canvas = VLTStyle::canvasTransform(size);
    if (menuUp) {
        // The frozen game stays visible, dimmed, around the panel.
        painter.fillRect(QRect(QPoint(), size), QColor(12, 11, 22, 170));
        painter.setTransform(canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colour(VLTStyle::Panel));
        painter.drawRoundedRect(PanelRect, 18, 18);
        VLTStyle::drawCentred(painter, QRectF(PanelRect.left(), PanelRect.top() + 18, PanelRect.width(), 30),
                              content.title, VLTStyle::font(22, QFont::DemiBold), Colour(VLTStyle::MainText));
        // Lost-pad lines stack from the canvas top in rows of 20. The panel starts at 48, so two
        // lines fit above it.
        qreal y = 8;
        for (const QString& line : content.lostPads) {
            VLTStyle::drawCentred(painter, QRectF(0, y, VLTStyle::CanvasWidth, 20), line,
                                  VLTStyle::font(15, QFont::Medium), Colour(VLTStyle::Gold));
            y += 20;
        }
        switch (menu.currentPage()) {
        case PauseMenu::Page::Main: paintMain(painter); break;
        case PauseMenu::Page::SaveSlots:
        case PauseMenu::Page::LoadSlots: paintSlots(painter); break;
        case PauseMenu::Page::Controls:
        case PauseMenu::Page::Assigning: paintControls(painter); break;
        case PauseMenu::Page::ConfirmQuit: paintQuestion(painter); break;
        }
        paintNotice(painter);
        // With the menu up the whole view is dimmed, so the whole view is handed over.
        return QRectF(QPoint(), size);
    }
    // Without the menu only the notice pill is painted. Its canvas rectangle is mapped back to
    // view units.
    painter.setTransform(canvas);
    // A pixel around the pill for its antialiased edge.
    return canvas.mapRect(paintNotice(painter)).adjusted(-1, -1, 1, 1);
}

void VLTPauseOverlay::paintMain(QPainter& painter) {
    qreal y = PanelRect.top() + 64;
    const qreal x = PanelRect.center().x() - ItemWidth / 2;
    for (int item = 0; item < int(PauseMenu::Item::Count); ++item) {
        QString label = Tr(MainItems[item]);
        // The Volume row shows the level, or Muted, instead of its plain label, reading the menu's
        // volume and muted fields at each refresh.
        if (PauseMenu::Item(item) == PauseMenu::Item::Volume)
            label = menu.muted
                        ? QCoreApplication::translate("VLTPauseMenu", "Volume  ‹ Muted ›")
                        : QCoreApplication::translate("VLTPauseMenu", "Volume  ‹ %1 % ›").arg(menu.volume);
        VLTStyle::drawButton(painter, QRectF(x, y, ItemWidth, ItemHeight), label, item == 0,
                             menu.focus() == item);
        y += ItemHeight + ItemGap;
    }
}

void VLTPauseOverlay::paintSlots(QPainter& painter) {
    const bool saving = menu.currentPage() == PauseMenu::Page::SaveSlots;
    VLTStyle::drawCentred(painter, QRectF(PanelRect.left(), PanelRect.top() + 56, PanelRect.width(), 24),
                          saving ? Tr(MainItems[int(PauseMenu::Item::SaveState)])
                                 : Tr(MainItems[int(PauseMenu::Item::LoadState)]),
                          VLTStyle::font(16, QFont::Medium), Colour(VLTStyle::SecondaryText));
    // Two rows of two slots.
    constexpr qreal Width = SaveSlots::ThumbnailWidth * 1.2, Height = SaveSlots::ThumbnailHeight * 1.2;
    for (int slot = 0; slot < SaveSlots::Count; ++slot) {
        // Even slots sit left of the panel centre and odd ones right, each 14 from it. slot / 2
        // picks the row, so slots 0 and 1 share the top row and 2 and 3 the bottom. Each row sits
        // Height + 70 below the one above.
        const qreal x = PanelRect.center().x() + (slot % 2 == 0 ? -Width - 14 : 14);
        const qreal y = PanelRect.top() + 96 + (slot / 2) * (Height + 70);
        const QRectF frame(x, y, Width, Height);
        const SaveSlots::Slot& described = content.slotList[size_t(slot)];
        const bool focused = menu.focus() == slot;
        painter.setPen(focused ? QPen(Qt::white, 2) : QPen(Colour(VLTStyle::DimStar), 1));
        painter.setBrush(Colour(VLTStyle::WindowBackground));
        painter.drawRoundedRect(frame.adjusted(-3, -3, 3, 3), 8, 8);
        if (!described.Thumbnail.isNull()) painter.drawImage(frame, described.Thumbnail);
        // An unused slot shows Empty instead of a date, and its frame stays blank when the
        // thumbnail is null.
        const QString when = described.Used ? QLocale().toString(described.Saved, "d MMM yyyy  HH:mm")
                                            : QCoreApplication::translate("VLTPauseMenu", "Empty");
        VLTStyle::drawCentred(painter, QRectF(x, y + Height + 8, Width, 20),
                              QCoreApplication::translate("VLTPauseMenu", "Slot %1").arg(slot + 1),
                              VLTStyle::font(15, QFont::DemiBold),
                              Colour(focused ? VLTStyle::MainText : VLTStyle::SecondaryText));
        VLTStyle::drawCentred(painter, QRectF(x, y + Height + 28, Width, 18), when, VLTStyle::font(13),
                              Colour(VLTStyle::SecondaryText));
    }
}

void VLTPauseOverlay::paintControls(QPainter& painter) {
    // Relies on the menu keeping device inside devices; onMain clamps it when the Controls page
    // opens.
    const QString device = QString::fromStdString(menu.devices[size_t(menu.device)]);
    // The arrows appear only when there is more than one device to switch between with left and
    // right.
    const QString header = menu.devices.size() > 1 ? "‹  " + device + "  ›" : device;
    VLTStyle::drawCentred(painter, QRectF(PanelRect.left(), PanelRect.top() + 54, PanelRect.width(), 24),
                          header, VLTStyle::font(16, QFont::Medium), Colour(VLTStyle::Accent));
    const qreal left = PanelRect.left() + 90, right = PanelRect.right() - 90;
    qreal y = PanelRect.top() + 88;
    constexpr qreal Row = 28;
    const bool waiting = menu.currentPage() == PauseMenu::Page::Assigning;
    // Only the button rows are drawn in this loop. The row past them, index ButtonBits.size(), is
    // the Reset to defaults button drawn after the loop.
    for (int row = 0; row < int(PauseMenu::ButtonBits.size()); ++row) {
        const bool focused = menu.focus() == row;
        if (focused) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Colour(VLTStyle::ButtonFocused));
            painter.drawRoundedRect(QRectF(left - 14, y - 2, right - left + 28, Row - 2), 12, 12);
        }
        VLTStyle::drawText(painter, QPointF(left, y), Tr(ButtonNames[row]), VLTStyle::font(15, QFont::Medium),
                           Colour(VLTStyle::MainText));
        // While assigning, the focused row shows the prompt in gold instead of its current key.
        // value(row) gives an empty string when controlLabels has fewer entries than there are
        // rows.
        const QString label = waiting && focused
                                  ? QCoreApplication::translate("VLTPauseMenu", "Press a key or button…")
                                  : content.controlLabels.value(row);
        const QFont font = VLTStyle::font(15);
        // Right-aligns the label by starting it its own width to the left of the column's right
        // edge.
        VLTStyle::drawText(painter, QPointF(right - VLTStyle::textWidth(label, font), y), label, font,
                           Colour(waiting && focused ? VLTStyle::Gold : VLTStyle::SecondaryText));
        y += Row;
    }
    const int reset = int(PauseMenu::ButtonBits.size());
    VLTStyle::drawButton(painter, QRectF(PanelRect.center().x() - 110, y + 8, 220, 36),
                         QCoreApplication::translate("VLTPauseMenu", "Reset to defaults"), false,
                         menu.focus() == reset);
}

void VLTPauseOverlay::paintQuestion(QPainter& painter) {
    VLTStyle::drawCentred(painter, QRectF(PanelRect.left(), PanelRect.top() + 150, PanelRect.width(), 40),
                          QString::fromStdString(menu.question()), VLTStyle::font(24, QFont::DemiBold),
                          Colour(VLTStyle::MainText));
    VLTStyle::drawWrapped(
        painter, QPointF(PanelRect.left() + 60, PanelRect.top() + 200), PanelRect.width() - 120, 3,
        QCoreApplication::translate(
            "VLTPauseMenu",
            "The memory card is written either way. Progress the game has not saved yet is lost."),
        VLTStyle::font(15), Colour(VLTStyle::SecondaryText), 1.2);
    const qreal y = PanelRect.top() + 300;
    // Focus 0 is Quit and 1 is Keep playing, matching the two answers onQuestion toggles between.
    VLTStyle::drawButton(painter, QRectF(PanelRect.center().x() - 190, y, 170, 44),
                         QCoreApplication::translate("VLTPauseMenu", "Quit"), true, menu.focus() == 0);
    VLTStyle::drawButton(painter, QRectF(PanelRect.center().x() + 20, y, 170, 44),
                         QCoreApplication::translate("VLTPauseMenu", "Keep playing"), false,
                         menu.focus() == 1);
}

QRectF VLTPauseOverlay::paintNotice(QPainter& painter) {
    // An empty notice paints nothing and returns an empty rectangle.
    if (noticeText.isEmpty()) return {};
    const QFont font = VLTStyle::font(16, QFont::Medium);
    // Adds 24 of padding on each side of the text. The pill is centred horizontally, and its
    // bottom sits 8 above the canvas bottom.
    const qreal width = VLTStyle::textWidth(noticeText, font) + 48;
    const QRectF pill((VLTStyle::CanvasWidth - width) / 2, VLTStyle::CanvasHeight - 44, width, 36);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(27, 24, 56, 235));
    painter.drawRoundedRect(pill, 18, 18);
    VLTStyle::drawCentred(painter, pill, noticeText, font, Colour(VLTStyle::MainText));
    return pill;
}
