/*
 * Asks, in a window-modal dialog painted with QPainter, which of two saves to play. The choice
 * index runs from 0 to 2, matching Answer. Nav commands, hovering and clicks move it, and Select
 * or a click answers with it. answer() is the single exit: it closes the dialog first and then
 * runs the callback at most once, and done() turns any other close into answer(Cancel). A
 * file-wide pointer tracks the open sheet for Current(); the constructor sets it, and answer and
 * the destructor clear it.
 */
#include "screens/card_conflict_sheet.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "screens/screen_style.h"

using namespace VLTStyle;

namespace {

constexpr int Width = 600;
constexpr int Height = 380;
// This is the first choice's row. The second sits RowPitch lower at y 206, and Cancel is a
// 140-by-40 button at y 132 + 2 * 74 + 10 = 290.
const QRectF RowArea(32, 132, 536, 64);
constexpr qreal RowPitch = 74;

VLTCardConflictSheet* CurrentSheet = nullptr;

void Box(QPainter& painter, const QRectF& rect, qreal radius, QColor fill, bool outline) {
    painter.setPen(outline ? QPen(Qt::white, 2) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

// open() shows the sheet window-modal and returns at once; the choice arrives later through
// setup.answered.
VLTCardConflictSheet* VLTCardConflictSheet::Open(QWidget* parent, Setup setup) {
    auto* sheet = new VLTCardConflictSheet(parent, std::move(setup));
    sheet->open();
    return sheet;
}

VLTCardConflictSheet* VLTCardConflictSheet::Current() {
    return CurrentSheet;
}

VLTCardConflictSheet::VLTCardConflictSheet(QWidget* parent, Setup setup)
    : QDialog(parent), setup_(std::move(setup)) {
    CurrentSheet = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle("Choose a save");
    setFixedSize(Width, Height);
    setMouseTracking(true);
    for (int k = 0; k < ChoiceCount; ++k)
        choiceRects_.append(k < 2 ? RowArea.translated(0, RowPitch * k)
                                  : QRectF(32, RowArea.y() + 2 * RowPitch + 10, 140, 40));
}

VLTCardConflictSheet::~VLTCardConflictSheet() {
    if (CurrentSheet == this) CurrentSheet = nullptr;
}

// Always uses the C locale, so month names stay English whatever the system language.
QString VLTCardConflictSheet::timeText(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return QLocale::c().toString(local, "d MMM yyyy") + " at " + QLocale::c().toString(local, "HH:mm");
}

// Up and down clamp at the ends instead of wrapping. Back answers Cancel whatever is highlighted,
// and unlisted commands are swallowed as well.
bool VLTCardConflictSheet::handleNav(VLTNav nav) {
    switch (nav) {
    case VLTNavUp: choice_ = std::max(0, choice_ - 1); break;
    case VLTNavDown: choice_ = std::min(ChoiceCount - 1, choice_ + 1); break;
    case VLTNavSelect: answer(static_cast<Answer>(choice_)); return true;
    case VLTNavBack: answer(Answer::Cancel); return true;
    default: break;
    }
    update();
    return true;
}

void VLTCardConflictSheet::answer(Answer answer) {
    // answered_ makes a second answer, such as a click after Select, do nothing.
    if (answered_) return;
    answered_ = true;
    // Closed first: the answer may start the game, whose view needs the window's keyboard.
    QDialog::done(answer == Answer::Cancel ? Rejected : Accepted);
    // Cleared here as well as in the destructor, so Current() reports no sheet as soon as it is
    // answered, even while the object still exists.
    if (CurrentSheet == this) CurrentSheet = nullptr;
    if (setup_.answered) setup_.answered(answer);
}

void VLTCardConflictSheet::done(int result) {
    // Closed by the window system or Escape's default handling: as Cancel.
    if (!answered_) return answer(Answer::Cancel);
    QDialog::done(result);
}

void VLTCardConflictSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgb(Panel));
    drawText(painter, QPointF(32, 26),
             QFontMetricsF(VLTStyle::font(22, QFont::Medium)).elidedText(setup_.title, Qt::ElideRight, 536),
             VLTStyle::font(22, QFont::Medium), QColor::fromRgb(MainText));
    drawWrapped(painter, QPointF(32, 62), 536, 3,
                "This game was saved on this computer and on another one. Choose the save to play: the other "
                "one is kept as a backup, and the game's details can bring it back.",
                VLTStyle::font(15), QColor::fromRgb(SecondaryText), 1.15);
    const QString other = setup_.serverTime.isValid()
                              ? "Saved on another computer on " + timeText(setup_.serverTime)
                              : QString("Saved on another computer");
    const QString rows[2][2] = {{"Play this computer's save", "Saved here on " + timeText(setup_.localTime)},
                                {"Play the other computer's save", other}};
    for (int k = 0; k < 2; ++k) {
        const QRectF& row = choiceRects_[k];
        // The highlighted row gets the focused fill and a white outline; the other row is plain.
        Box(painter, row, 12, QColor::fromRgb(k == choice_ ? ButtonFocused : Button), k == choice_);
        drawText(painter, QPointF(row.x() + 18, row.y() + 10), rows[k][0], VLTStyle::font(17, QFont::Medium),
                 QColor::fromRgb(MainText));
        drawText(painter, QPointF(row.x() + 18, row.y() + 36), rows[k][1], VLTStyle::font(13),
                 QColor::fromRgb(k == 0 ? Green : Gold));
    }
    drawButton(painter, choiceRects_[2], "Cancel", false, choice_ == 2);
    drawText(painter, QPointF(32, Height - 32), "▲ ▼  choose     ↩ / A  select     esc / B  cancel",
             VLTStyle::font(12, QFont::Normal, 0.5), QColor::fromRgb(SecondaryText));
}

void VLTCardConflictSheet::keyPressEvent(QKeyEvent* event) {
    VLTNav nav;
    // Keys with a navigation meaning never reach QDialog's own key handling.
    if (VLTNavForKey(*event, nav)) return void(handleNav(nav));
    QDialog::keyPressEvent(event);
}

// The hit test works in the sheet's own coordinates and returns -1 outside all three choices.
int VLTCardConflictSheet::choiceAt(QPointF point) const {
    for (int k = 0; k < ChoiceCount; ++k)
        if (choiceRects_[k].contains(point)) return k;
    return -1;
}

void VLTCardConflictSheet::mouseMoveEvent(QMouseEvent* event) {
    // The sheet repaints only when the hovered choice changes.
    if (const int k = choiceAt(event->position()); k >= 0 && k != choice_) {
        choice_ = k;
        update();
    }
}

void VLTCardConflictSheet::mousePressEvent(QMouseEvent* event) {
    // A click both highlights and answers; clicks outside the choices do nothing.
    if (const int k = choiceAt(event->position()); k >= 0) {
        choice_ = k;
        answer(static_cast<Answer>(k));
    }
}
