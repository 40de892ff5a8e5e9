/*
 * Draws a modal question panel over a dimmed window and turns keys, navigation commands and mouse
 * input into one choice. Painting sizes the panel from the answers' widths and the wrapped text,
 * then stores each button's rectangle in canvas units. Hit tests and answerRect read those
 * rectangles back, so the mouse matches the last frame drawn. Choose accepts only the first answer
 * and passes its index to the callback.
 */
#include "style/question.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

// The panel widens past this when its answers need more room on their row.
constexpr qreal PanelWidth = 560;
// Every measure here is in canvas units, which the painter maps to pixels through canvasTransform.
constexpr qreal Padding = 32;
constexpr qreal ButtonHeight = 44;
constexpr qreal ButtonGap = 14;
// The most lines the explanation wraps to; the title gets at most two.
constexpr int TextLines = 6;

QFont TitleFont() {
    return font(20, QFont::Bold);
}

QFont TextFont() {
    return font(15);
}

} // namespace

VLTQuestion* VLTQuestion::ask(QWidget* over, const QString& title, const QString& text, QList<Answer> answers,
                              int cancel, Answered answered) {
    auto* question =
        new VLTQuestion(over->window(), title, text, std::move(answers), cancel, std::move(answered));
    question->showOverWindow();
    question->setFocus(Qt::PopupFocusReason);
    return question;
}

// An out-of-range cancel is pulled to the nearest index, so 5 with three answers becomes 2. Focus
// can start at Cancel only because Cancel is declared before it and is therefore set first.
VLTQuestion::VLTQuestion(QWidget* window, QString title, QString text, QList<Answer> answers, int cancel,
                         Answered answered)
    : VLTWindowSheet(window), Title(std::move(title)), Text(std::move(text)), Answers(std::move(answers)),
      Cancel(std::clamp(cancel, 0, int(Answers.size()) - 1)), Focus(Cancel), Done(std::move(answered)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(Title);
    setAccessibleDescription(Text);
}

// Finished is set before closing, so a second press or a command that arrives later does nothing,
// and Done runs at most once.
void VLTQuestion::Choose(int answer) {
    if (Finished) return;
    Finished = true;
    closeSheet();
    if (Done) Done(answer);
}

void VLTQuestion::handleNav(VLTNav nav) {
    const int count = int(Answers.size());
    switch (nav) {
    case VLTNavLeft:
    // Focus stops at the ends instead of wrapping: with three answers, moving right on the last
    // one stays there.
    case VLTNavUp: Focus = std::max(0, Focus - 1); break;
    case VLTNavRight:
    case VLTNavDown: Focus = std::min(count - 1, Focus + 1); break;
    case VLTNavSelect: Choose(Focus); return;
    case VLTNavBack: Choose(Cancel); return;
    }
    update();
}

void VLTQuestion::keyPressEvent(QKeyEvent* event) {
    // Every key stops here: nothing typed while the question is open reaches the screen under it.
    if (event->key() == Qt::Key_Tab) return handleNav(VLTNavRight);
    if (event->key() == Qt::Key_Backtab) return handleNav(VLTNavLeft);
    VLTNav nav;
    if (VLTNavForKey(*event, nav)) handleNav(nav);
}

QRectF VLTQuestion::answerRect(int answer) const {
    // Before the first paint Rects is empty, so every index gives an empty rectangle and the mouse
    // hits nothing.
    if (answer < 0 || answer >= Rects.size()) return {};
    return canvasTransform(size()).mapRect(Rects[answer]);
}

int VLTQuestion::AnswerAt(QPointF position) const {
    for (int k = 0; k < Rects.size(); ++k)
        if (answerRect(k).contains(position)) return k;
    return -1;
}

void VLTQuestion::mouseMoveEvent(QMouseEvent* event) {
    const int answer = AnswerAt(event->position());
    if (answer >= 0 && answer != Focus) {
        Focus = answer;
        update();
    }
}

void VLTQuestion::mousePressEvent(QMouseEvent* event) {
    const int answer = AnswerAt(event->position());
    if (event->button() == Qt::LeftButton && answer >= 0) Choose(answer);
}

void VLTQuestion::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole view dims, the bands beside a letterboxed canvas too.
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
    painter.setTransform(canvasTransform(size()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QList<qreal> widths;
    // Starting at minus one gap means n answers add n-1 gaps. Widths 120 and 150 give 284, plus 64
    // of padding makes 348, which the clamp raises to 560.
    qreal row = -ButtonGap;
    for (const Answer& answer : Answers) {
        widths.append(buttonWidth(answer.label, 120));
        row += widths.last() + ButtonGap;
    }
    const qreal panelWidth = std::clamp(row + 2 * Padding, PanelWidth, qreal(CanvasWidth) - 2 * Padding);
    const qreal inner = panelWidth - 2 * Padding;
    const qreal titleHeight = wrappedHeight(inner, 2, Title, TitleFont());
    const qreal textHeight = Text.isEmpty() ? 0 : wrappedHeight(inner, TextLines, Text, TextFont(), 1.2);
    // For a one-line title 24 high and no text: 32 + 24 + 28 + 44 + 32 = 160.
    const qreal height =
        Padding + titleHeight + (Text.isEmpty() ? 0 : 12 + textHeight) + 28 + ButtonHeight + Padding;
    const QRectF panel((CanvasWidth - panelWidth) / 2, (CanvasHeight - height) / 2, panelWidth, height);
    painter.setPen(QPen(QColor::fromRgb(DimStar), 1));
    painter.setBrush(QColor::fromRgb(Panel));
    painter.drawRoundedRect(panel, 16, 16);

    QPointF at(panel.left() + Padding, panel.top() + Padding);
    at.ry() += drawWrapped(painter, at, inner, 2, Title, TitleFont(), QColor::fromRgb(MainText));
    if (!Text.isEmpty())
        drawWrapped(painter, at + QPointF(0, 12), inner, TextLines, Text, TextFont(),
                    QColor::fromRgb(SecondaryText), 1.2);

    // The answers right-aligned on the panel's last row, the safe one drawn as the primary button.
    Rects.clear();
    qreal right = panel.right() - Padding;
    const qreal y = panel.bottom() - Padding - ButtonHeight;
    QList<QRectF> rects(Answers.size());
    // The answers are laid out from the last one leftwards, so the last sits flush against the
    // right padding and the row grows to the left.
    for (int k = int(Answers.size()) - 1; k >= 0; --k) {
        rects[k] = QRectF(right - widths[k], y, widths[k], ButtonHeight);
        right -= widths[k] + ButtonGap;
    }
    for (int k = 0; k < Answers.size(); ++k)
        drawButton(painter, rects[k], Answers[k].label, k == Cancel, k == Focus,
                   Answers[k].destructive ? Red : MainText);
    Rects = rects;
}
