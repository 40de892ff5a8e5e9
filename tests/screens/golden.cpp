/*
 * Draws widgets to images and compares them with stored golden pictures, pixel by pixel on red,
 * green and blue. MatchesGolden builds the golden's path under SCREENS_GOLDEN_DIR, then either
 * rewrites that file or hands it to SamePicture. SamePicture counts the pixels that differ by more
 * than the channel tolerance, and it fails only when their count exceeds the allowed share.
 */
#include "tests/screens/golden.h"

#include <QDir>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

namespace screens_test {

namespace {
// The largest per-channel difference that still counts as equal; alpha is not compared.
constexpr int ChannelTolerance = 16;
// For 1024x576 = 589824 pixels, 0.005 allows 2949 differing pixels once the product is truncated.
constexpr double PixelShareTolerance = 0.005;
} // namespace

QImage Render(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.ensurePolished();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1);
    // Filling black first gives any area the widget leaves unpainted a fixed colour, so the golden
    // stays stable.
    picture.fill(Qt::black);
    widget.render(&picture);
    return picture.convertToFormat(QImage::Format_RGB32);
}

testing::AssertionResult MatchesGolden(const QImage& picture, const QString& name) {
    const QString golden = QString(SCREENS_GOLDEN_DIR) + "/" + name + ".png";
    // Only the value 1 rewrites the golden; any other value compares as usual.
    if (qEnvironmentVariableIntValue("VELTRANO_REBASELINE") == 1) {
        QDir().mkpath(SCREENS_GOLDEN_DIR);
        picture.save(golden);
        return testing::AssertionSuccess() << "rewrote " << golden.toStdString();
    }
    const QImage expected(golden);
    if (expected.isNull()) return testing::AssertionFailure() << "no golden picture " << golden.toStdString();
    return SamePicture(picture, expected, name);
}

testing::AssertionResult SamePicture(const QImage& actualPicture, const QImage& expectedPicture,
                                     const QString& name) {
    // Both sides are converted to RGB32 so that pixel() values compare alike, whatever format the
    // PNG loaded in.
    const QImage picture = actualPicture.convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedPicture.convertToFormat(QImage::Format_RGB32);
    if (expected.size() != picture.size())
        return testing::AssertionFailure() << name.toStdString() << ": the sizes differ";

    QImage difference(picture.size(), QImage::Format_RGB32);
    difference.fill(Qt::black);
    QRect where;
    qint64 differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
            const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
            if (worst <= ChannelTolerance) continue;
            ++differing;
            where |= QRect(x, y, 1, 1);
            // Brighter red means a larger difference: a worst of 17 gives (255, 238, 238), and a
            // worst of 255 gives pure red. Matching pixels stay black.
            difference.setPixel(x, y, qRgb(255, 255 - worst, 255 - worst));
        }
    }
    const qint64 allowed = static_cast<qint64>(PixelShareTolerance * picture.width() * picture.height());
    if (differing <= allowed) return testing::AssertionSuccess();
    // Failure pictures go to the current working directory, named after the golden.
    const QString out = QDir::currentPath() + "/" + name;
    picture.save(out + ".actual.png");
    difference.save(out + ".difference.png");
    return testing::AssertionFailure()
           << name.toStdString() << ": " << differing << " pixels differ (at most " << allowed
           << " may), within x " << where.left() << ".." << where.right() << ", y " << where.top() << ".."
           << where.bottom() << "; see " << out.toStdString() << ".actual.png and .difference.png";
}

} // namespace screens_test
