/*
 * Checks several parts of the screen style: the fixed 1024 × 576 canvas mapped onto any widget
 * size, the installed fonts and their symbol coverage, the built-in logo, and the measuring of
 * wrapped text and buttons.
 */
#include "style/screen_style.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

struct CanvasCase {
    QSizeF widget;
    qreal scale, dx, dy;
};

// The scale is the smaller of width/1024 and height/576, and the spare space is split evenly. For
// 1280 × 800, min(1.25, 1.39) = 1.25, so the canvas is 720 high and dy = (800 − 720) / 2 = 40. For
// 800 × 800 the scale is 0.78125, the canvas is 450 high and dy = 175.
TEST(ScreenStyle, CanvasFillsTheWidgetUniformlyAndCentred) {
    const CanvasCase cases[] = {
        {{1024, 576}, 1, 0, 0},   {{1280, 720}, 1.25, 0, 0},     {{1280, 800}, 1.25, 0, 40},
        {{2000, 576}, 1, 488, 0}, {{800, 800}, 0.78125, 0, 175}, {{768, 432}, 0.75, 0, 0},
    };
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widget.width() << "x" << c.widget.height());
        const QTransform t = VLTStyle::canvasTransform(c.widget);
        EXPECT_DOUBLE_EQ(t.m11(), c.scale);
        EXPECT_DOUBLE_EQ(t.m22(), c.scale);
        EXPECT_DOUBLE_EQ(t.dx(), c.dx);
        EXPECT_DOUBLE_EQ(t.dy(), c.dy);
        // The pointer maps back: the canvas corners land on the transformed corners.
        const QPointF corner = t.map(QPointF(1024, 576));
        EXPECT_NEAR(VLTStyle::canvasPoint(c.widget, corner).x(), 1024, 1e-9);
        EXPECT_NEAR(VLTStyle::canvasPoint(c.widget, corner).y(), 576, 1e-9);
    }
}

TEST(ScreenStyle, FontsAreTheInstalledFacesAtCanvasPixelSizes) {
    const QFont text = VLTStyle::font(13, QFont::Medium);
    EXPECT_EQ(QFontInfo(text).family(), "Inter");
    EXPECT_EQ(QFontInfo(text).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(VLTStyle::monoFont(11)).family(), "DejaVu Sans Mono");
    // Every symbol the screens draw has a face among the fallbacks, so none is drawn as a box.
    for (const QChar symbol : QStringLiteral("★▾◀▶↩●○▲▼·…")) {
        bool found = false;
        for (const char* family : {"Inter", "Noto Sans Symbols", "Noto Sans Symbols2"})
            found = found || QFontMetricsF(QFont(family)).inFontUcs4(symbol.unicode());
        EXPECT_TRUE(found) << QString(symbol).toStdString();
    }
}

TEST(ScreenStyle, LogoIsBuiltIn) {
    EXPECT_FALSE(VLTStyle::logo().isNull());
}

// Twenty repetitions run well past three lines at width 300, so the height stops at three lines,
// multiplied by the spacing factor when one is given. A short text gives one line and an empty
// text gives zero.
TEST(ScreenStyle, WrappedTextStopsAtItsLineLimit) {
    const QFont font = VLTStyle::font(14);
    const qreal line = QFontMetricsF(font).height();
    const QString longText = QString("a few words that go on ").repeated(20);
    EXPECT_DOUBLE_EQ(VLTStyle::wrappedHeight(300, 3, longText, font), 3 * line);
    EXPECT_DOUBLE_EQ(VLTStyle::wrappedHeight(300, 3, longText, font, 1.15), 3 * line * 1.15);
    EXPECT_DOUBLE_EQ(VLTStyle::wrappedHeight(300, 3, "short", font), line);
    EXPECT_DOUBLE_EQ(VLTStyle::wrappedHeight(300, 3, "", font), 0);
}

TEST(ScreenStyle, ButtonsAreAsWideAsTheirLabelOrTheirMinimum) {
    // A button is as wide as its label in the 16-pixel medium font plus 44, unless the minimum is
    // larger, as 150 is for "OK".
    EXPECT_DOUBLE_EQ(VLTStyle::buttonWidth("OK", 150), 150);
    const QString label = "Download  ·  123 MB";
    EXPECT_DOUBLE_EQ(VLTStyle::buttonWidth(label, 10),
                     VLTStyle::textWidth(label, VLTStyle::font(16, QFont::Medium)) + 44);
}

} // namespace
