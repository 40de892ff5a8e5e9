// What every screen draws with: the palette, the 1024 × 576 canvas scaled uniformly into the
// window, fonts by pixel size on that canvas, and the shared pieces (background, logo, text at a
// point, wrapped text, pill buttons). Screens lay everything out in canvas units and never look at
// the window's real size except through the canvas transform.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;

namespace VLTStyle {

// The palette, as 0xAARRGGBB.
inline constexpr QRgb WindowBackground = 0xFF0C0B16;
inline constexpr QRgb MainText = 0xFFECEAFF;
inline constexpr QRgb SecondaryText = 0xFF8F8CB3;
inline constexpr QRgb Accent = 0xFF8F86FF;
inline constexpr QRgb Gold = 0xFFFFB35C;
inline constexpr QRgb Green = 0xFF59D3A8;
inline constexpr QRgb Red = 0xFFFF7A7A;
inline constexpr QRgb DimStar = 0xFF3A3760;
// Top of the background gradient, and the fill of overlay and sheet panels.
inline constexpr QRgb GradientTop = 0xFF171433;
inline constexpr QRgb Panel = 0xFF1B1838;
// Pill buttons: primary and other, focused and not.
inline constexpr QRgb PrimaryFocused = 0xFF8F86FF;
inline constexpr QRgb PrimaryButton = 0xFF4A42B8;
inline constexpr QRgb ButtonFocused = 0xFF2D2A52;
inline constexpr QRgb Button = 0xFF17152B;

inline constexpr qreal CanvasWidth = 1024;
inline constexpr qreal CanvasHeight = 576;

// Canvas units to widget pixels: the largest uniform scale that fits, centred.
QTransform canvasTransform(QSizeF widgetSize);
// A widget position (a mouse pointer) in canvas units.
QPointF canvasPoint(QSizeF widgetSize, QPointF widgetPosition);

// The text face at `pixelSize` canvas units, falling back to the symbol and emoji faces for
// characters the text face lacks. Families are asked for by name, so every machine draws the same.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);
// The monospaced face, for the few texts that want one.
QFont monoFont(qreal pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// The whole widget: a vertical gradient from GradientTop at the top to the window background at
// the middle and below. Painted in widget pixels, so it fills the bars the canvas leaves too.
void drawBackground(QPainter& painter, QSizeF widgetSize);

// The application logo, loaded once from the resources built into the screens library.
const QImage& logo();
// The logo with its top left at `at`, `height` high, width from its aspect ratio; returns its
// right edge.
qreal drawLogo(QPainter& painter, QPointF at, qreal height);

// One line of text with the top of its line box at `at` (the way the layout gives positions).
// Returns the text's advance width.
qreal drawText(QPainter& painter, QPointF at, const QString& text, const QFont& font, QColor color);
// One line centred in `rect`, both ways.
void drawCentred(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, QColor color);
qreal textWidth(const QString& text, const QFont& font);

// `text` wrapped to `width` from `at`, at most `maxLines` lines (the last one cut with "…" when
// the text goes on), each line `lineHeight` times the font's natural line height apart. Returns
// the height drawn.
qreal drawWrapped(QPainter& painter, QPointF at, qreal width, int maxLines, const QString& text,
                  const QFont& font, QColor color, qreal lineHeight = 1.0);
// The same with every line centred in `width`.
qreal drawWrappedCentred(QPainter& painter, QPointF at, qreal width, int maxLines, const QString& text,
                         const QFont& font, QColor color, qreal lineHeight = 1.0);
// The height drawWrapped would use, without drawing.
qreal wrappedHeight(qreal width, int maxLines, const QString& text, const QFont& font,
                    qreal lineHeight = 1.0);

// A pill button: corner radius half its height. Focused, it grows by 2.5 % of its size on every
// side and gets a white 2-unit outline. The label is 16-unit medium text, centred, in `labelColor`.
void drawButton(QPainter& painter, const QRectF& rect, const QString& label, bool primary, bool focused,
                QRgb labelColor = MainText);
// Label width plus 44, at least `minimum`.
qreal buttonWidth(const QString& label, qreal minimum);

} // namespace VLTStyle
