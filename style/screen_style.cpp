/*
 * Implements the drawing kit the screens share: fonts built from fixed family lists, the uniform
 * canvas-to-widget transform, and painters for the background, logo, text and pill buttons. The
 * three wrapped-text entry points all run through one layout routine that breaks lines with
 * QTextLayout and passes each line and its offset to a callback, so measuring and drawing agree on
 * line count and height. drawText positions text by the top of its line box, and drawCentred and
 * drawButton build on it.
 */
#include "style/screen_style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace VLTStyle {

namespace {

// Text first; symbols (★ ▾ ◀ ▶ ↩ ●) and emoji come from the faces that have them.
const QStringList TextFamilies{"Inter", "Noto Sans Symbols", "Noto Sans Symbols2", "Noto Color Emoji"};
const QStringList MonoFamilies{"DejaVu Sans Mono", "Noto Sans Symbols", "Noto Sans Symbols2",
                               "Noto Color Emoji"};

QFont MakeFont(const QStringList& families, qreal pixelSize, QFont::Weight weight, qreal letterSpacing) {
    QFont font;
    font.setFamilies(families);
    // setPixelSize takes an int, so the size is rounded and kept at least 1: 0.4 becomes 1, and
    // 15.6 becomes 16.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    // A spacing of zero leaves the font's default spacing alone.
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Kerning and hinting vary with the machine's font settings; the canvas is scaled anyway.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Lays `text` out in lines of `width`, at most `maxLines`, the last cut with "…" when the text goes
// on. Calls `line(text, y)` for each line, y from 0; returns the total height.
template <typename LineFn>
qreal LayOut(qreal width, int maxLines, const QString& text, const QFont& font, qreal lineHeight,
             LineFn line) {
    // Empty text, or no lines allowed, draws nothing and reports a height of zero.
    if (text.isEmpty() || maxLines <= 0) return 0;
    const QFontMetricsF metrics(font);
    // Lines sit one step apart, so with a 20-unit font height and lineHeight 1.2 they are 24
    // apart, and three lines return 72.
    const qreal step = metrics.height() * lineHeight;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
        // setLineWidth is what breaks the line, so textStart and textLength are only read after
        // it.
        textLine.setLineWidth(width);
        const int start = textLine.textStart();
        const bool last = lines + 1 == maxLines;
        // The last allowed line takes all the remaining text, not just what fits, so that elision
        // can cut it with an ellipsis.
        QString piece = text.mid(start, last ? -1 : textLine.textLength());
        // Text is elided only when more remains past what this line holds; simplified first
        // collapses line breaks and runs of spaces in the rest.
        if (last && start + textLine.textLength() < text.size())
            piece = metrics.elidedText(piece.simplified(), Qt::ElideRight, width);
        // Trimming drops the space at the wrap point, so centred lines are measured without it.
        line(piece.trimmed(), lines * step);
        if (++lines == maxLines) break;
    }
    layout.endLayout();
    return lines * step;
}

} // namespace

QTransform canvasTransform(QSizeF widgetSize) {
    // The smaller ratio keeps the whole canvas visible: a 1280×800 widget gives min(1.25, 1.389) =
    // 1.25, so the canvas covers 1280×720.
    const qreal scale = std::min(widgetSize.width() / CanvasWidth, widgetSize.height() / CanvasHeight);
    QTransform transform;
    // The translation is in widget pixels and splits the spare space evenly; in that example the
    // 80 spare rows become 40-pixel bars above and below.
    transform.translate((widgetSize.width() - CanvasWidth * scale) / 2,
                        (widgetSize.height() - CanvasHeight * scale) / 2);
    transform.scale(scale, scale);
    return transform;
}

QPointF canvasPoint(QSizeF widgetSize, QPointF widgetPosition) {
    // Positions in the bars map to coordinates outside the canvas's 0–1024 by 0–576.
    return canvasTransform(widgetSize).inverted().map(widgetPosition);
}

QFont font(qreal pixelSize, QFont::Weight weight, qreal letterSpacing) {
    return MakeFont(TextFamilies, pixelSize, weight, letterSpacing);
}

QFont monoFont(qreal pixelSize, QFont::Weight weight, qreal letterSpacing) {
    return MakeFont(MonoFamilies, pixelSize, weight, letterSpacing);
}

void drawBackground(QPainter& painter, QSizeF widgetSize) {
    // The gradient stops at half height; below that the pad spread keeps the window background
    // colour.
    QLinearGradient gradient(0, 0, 0, widgetSize.height() / 2);
    gradient.setColorAt(0, QColor::fromRgb(GradientTop));
    gradient.setColorAt(1, QColor::fromRgb(WindowBackground));
    painter.fillRect(QRectF(QPointF(0, 0), widgetSize), gradient);
}

const QImage& logo() {
    static const QImage image(":/veltrano/logo.png");
    return image;
}

qreal drawLogo(QPainter& painter, QPointF at, qreal height) {
    const QImage& image = logo();
    // Without an image, nothing is drawn and the start x comes back as the right edge.
    if (image.isNull()) return at.x();
    // A 200×50 image drawn 30 high is 120 wide.
    const qreal width = height * image.width() / image.height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at, QSizeF(width, height)), image);
    painter.restore();
    return at.x() + width;
}

qreal drawText(QPainter& painter, QPointF at, const QString& text, const QFont& font, QColor color) {
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // QPainter::drawText takes a baseline, so the ascent turns the line-box top into one.
    painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
    return metrics.horizontalAdvance(text);
}

void drawCentred(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                 QColor color) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    drawText(painter, QPointF(rect.center().x() - width / 2, rect.center().y() - metrics.height() / 2), text,
             font, color);
}

qreal textWidth(const QString& text, const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal drawWrapped(QPainter& painter, QPointF at, qreal width, int maxLines, const QString& text,
                  const QFont& font, QColor color, qreal lineHeight) {
    return LayOut(width, maxLines, text, font, lineHeight, [&](const QString& line, qreal y) {
        drawText(painter, QPointF(at.x(), at.y() + y), line, font, color);
    });
}

qreal drawWrappedCentred(QPainter& painter, QPointF at, qreal width, int maxLines, const QString& text,
                         const QFont& font, QColor color, qreal lineHeight) {
    return LayOut(width, maxLines, text, font, lineHeight, [&](const QString& line, qreal y) {
        drawText(painter, QPointF(at.x() + (width - textWidth(line, font)) / 2, at.y() + y), line, font,
                 color);
    });
}

qreal wrappedHeight(qreal width, int maxLines, const QString& text, const QFont& font, qreal lineHeight) {
    // The callback does nothing, so the height is found by the same line breaking that drawing
    // uses.
    return LayOut(width, maxLines, text, font, lineHeight, [](const QString&, qreal) {});
}

void drawButton(QPainter& painter, const QRectF& rect, const QString& label, bool primary, bool focused,
                QRgb labelColor) {
    QRectF pill = rect;
    // The focused pill grows by 2.5 % on each side: 200×40 becomes 210×42, centred on the same
    // point.
    if (focused)
        pill.adjust(-rect.width() * 0.025, -rect.height() * 0.025, rect.width() * 0.025,
                    rect.height() * 0.025);
    const QRgb fill =
        primary ? (focused ? PrimaryFocused : PrimaryButton) : (focused ? ButtonFocused : Button);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(focused ? QPen(Qt::white, 2) : Qt::NoPen);
    painter.setBrush(QColor::fromRgb(fill));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The painter is restored before the label, so the pen and brush changes stay inside the pill
    // drawing.
    painter.restore();
    drawCentred(painter, pill, label, font(16, QFont::Medium), QColor::fromRgb(labelColor));
}

qreal buttonWidth(const QString& label, qreal minimum) {
    // The 44 units of padding are 22 on each side, measured in the label font that drawButton
    // uses.
    return std::max(textWidth(label, font(16, QFont::Medium)) + 44, minimum);
}

} // namespace VLTStyle
