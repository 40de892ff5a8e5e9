/*
 * Shows the credits as a scrolling page laid out in canvas units, scaled to fit the widget and
 * centred across it. `drawPage` both paints and measures. With a null painter it only returns the
 * page height, which `scrollBy` uses to clamp the offset. `paintEvent` draws the same layout
 * shifted by the scroll, then draws the scroll bar fixed in view. Up, Down and the wheel scroll;
 * Select and Back return to the catalog.
 */
#include "screens/credits_view.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "style/screen_style.h"

using namespace VLTStyle;

namespace {
// Body text lines are a quarter of a line apart.
constexpr qreal LineHeight = 1.25;
// No limit on the number of wrapped lines in a paragraph.
constexpr int AllLines = std::numeric_limits<int>::max();
} // namespace

// The default constructor reads the sections from the resource folder at construction.
VLTCreditsView::VLTCreditsView(QWidget* parent) : VLTCreditsView(VLTCredits::sections(), parent) {}

VLTCreditsView::VLTCreditsView(QList<VLTCreditsSection> sections, QWidget* parent)
    : QWidget(parent), sections(std::move(sections)) {
    setFocusPolicy(Qt::StrongFocus);
    // The interfaces first: naming the widget already asks for its interface.
    VLTInstallScreenAccessibility();
    // Naming the widget asks for its accessibility interface, so the interfaces must be installed
    // on the line before.
    setAccessibleName(QCoreApplication::translate("VLTCreditsView", "Credits"));
}

// One static-text part per section, keyed by its index. Each part reports the whole widget as its
// rectangle.
QList<int> VLTCreditsView::accessibleParts() const {
    QList<int> parts;
    for (int k = 0; k < sections.size(); ++k)
        parts.append(k);
    return parts;
}

VLTAccessiblePart VLTCreditsView::accessiblePart(int key) const {
    if (key < 0 || key >= sections.size()) return {.role = QAccessible::NoRole};
    return {.role = QAccessible::StaticText,
            .name = sections[key].title,
            .description = sections[key].body,
            .rect = rect()};
}

void VLTCreditsView::handleNav(VLTNav nav) {
    switch (nav) {
    // Up and Down move 140 canvas units; scrollBy keeps the offset inside the page.
    case VLTNavUp: scrollBy(-140); break;
    case VLTNavDown: scrollBy(140); break;
    case VLTNavSelect:
    case VLTNavBack:
        if (VLTApp() != nullptr) VLTApp()->showCatalog();
        break;
    case VLTNavLeft:
    case VLTNavRight: break;
    }
}

// The smaller ratio wins, so the whole canvas fits the widget. A widget twice the canvas width but
// 1.5 times its height gets a scale of 1.5.
qreal VLTCreditsView::scale() const {
    return std::min(width() / CanvasWidth, height() / CanvasHeight);
}

// The widget's width in canvas units, capped at CanvasWidth. paintEvent centres a page of this
// width.
qreal VLTCreditsView::contentWidth() const {
    return std::min(CanvasWidth, width() / scale());
}

void VLTCreditsView::scrollBy(qreal delta) {
    // The page is measured at the current width, so the limit holds before the first paint too.
    const qreal visible = height() / scale();
    // The scroll runs from 0 to the page height minus the visible height, and is 0 when the page
    // fits. A page of 1500 with 600 visible allows 0 to 900.
    const qreal limit = std::max<qreal>(0, drawPage(nullptr, contentWidth()) - visible);
    _scroll = std::clamp(_scroll + delta, qreal(0), limit);
    update();
}

// Lays the page out from y 104 down. Without a painter it adds up the same heights, so the
// measured and the drawn page agree. It returns the footer's y plus 48.
qreal VLTCreditsView::drawPage(QPainter* painter, qreal width) const {
    const QFont title = monoFont(13, QFont::Bold, 1.5);
    const QFont body = VLTStyle::font(15);
    if (painter != nullptr) {
        drawLogo(*painter, {72, 40}, 40);
        drawText(*painter, {72, 86},
                 QCoreApplication::translate("VLTCreditsView", "Credits  ·  version %1")
                     .arg(QCoreApplication::applicationVersion()),
                 VLTStyle::font(13), QColor::fromRgb(SecondaryText));
    }
    qreal y = 104;
    // Text wraps at 760 units, or at the width less 72 units on each side when that is narrower.
    const qreal wrap = std::min<qreal>(760, width - 144);
    const qreal blankLine = QFontMetricsF(body).height() * LineHeight;
    for (const VLTCreditsSection& section : sections) {
        if (painter != nullptr)
            drawText(*painter, {72, y + 28}, section.title.toUpper(), title, QColor::fromRgb(Accent));
        y += 52;
        qreal height = 0;
        // Paragraphs keep their line breaks (the licence texts are laid out by line).
        for (const QString& paragraph : section.body.split('\n')) {
            const QPointF at(72, y + height);
            // A blank body line adds one body line's height.
            if (paragraph.trimmed().isEmpty())
                height += blankLine;
            else if (painter != nullptr)
                height += drawWrapped(*painter, at, wrap, AllLines, paragraph, body,
                                      QColor::fromRgb(MainText), LineHeight);
            else
                height += wrappedHeight(wrap, AllLines, paragraph, body, LineHeight);
        }
        // Each section's height is rounded up to a whole unit.
        y += std::ceil(height);
    }
    y += 28;
    if (painter != nullptr)
        drawText(*painter, {72, y},
                 QCoreApplication::translate("VLTCreditsView", "▲ ▼  scroll     esc / B  return"),
                 VLTStyle::font(12), QColor::fromRgb(SecondaryText));
    return y + 48;
}

void VLTCreditsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter, size());
    const qreal width = contentWidth();
    // Centres the page across the widget, scales it, then shifts it by the scroll. After drawing,
    // the scroll shift is undone, so the scroll hint stays fixed in view.
    painter.translate((this->width() - width * scale()) / 2, 0);
    painter.scale(scale(), scale());
    painter.translate(0, -_scroll);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal page = drawPage(&painter, width);
    painter.translate(0, _scroll);
    drawScrollHint(painter, width, page);
}

void VLTCreditsView::drawScrollHint(QPainter& painter, qreal width, qreal page) const {
    const qreal visible = height() / scale();
    if (page <= visible) return;
    // A thin bar on the right shows where the view is on the page.
    const QRectF track(width - 24, 24, 4, visible - 48);
    // The thumb is as tall as the visible share of the track, at least 32 units. With 600 visible
    // and a 1200 page, the track is 552 and the thumb 276. At scroll 300 the position is 0.5,
    // placing the thumb at y 162.
    const qreal thumbHeight = std::max<qreal>(32, track.height() * visible / page);
    const qreal position = _scroll / (page - visible);
    const QRectF thumb(track.x(), track.y() + position * (track.height() - thumbHeight), 4, thumbHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(Button));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(QColor::fromRgb(Accent));
    painter.drawRoundedRect(thumb, 2, 2);
    // More below: the page fades out at the bottom over a "more" arrow.
    if (_scroll < page - visible - 1) {
        QColor clear = QColor::fromRgb(WindowBackground);
        clear.setAlpha(0);
        QLinearGradient fade(0, visible - 72, 0, visible);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, QColor::fromRgb(WindowBackground));
        // The fade stops 32 units short of the right edge, so the bar at width - 24 stays clear of
        // it.
        painter.fillRect(QRectF(0, visible - 72, width - 32, 72), fade);
        drawCentred(painter, QRectF(0, visible - 30, width, 20),
                    QCoreApplication::translate("VLTCreditsView", "▼  more"), VLTStyle::font(12),
                    QColor::fromRgb(SecondaryText));
    }
}

void VLTCreditsView::keyPressEvent(QKeyEvent* event) {
    VLTNav nav;
    if (VLTNavForKey(*event, nav))
        handleNav(nav);
    else
        QWidget::keyPressEvent(event);
}

void VLTCreditsView::wheelEvent(QWheelEvent* event) {
    // Touchpads report pixels; wheels report eighths of a degree, 120 to a notch (one line).
    if (!event->pixelDelta().isNull())
        scrollBy(-event->pixelDelta().y());
    else
        scrollBy(-event->angleDelta().y() / 120.0 * 12);
}
