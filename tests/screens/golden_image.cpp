/*
 * Compares a drawn picture with a stored golden on all four channels, alpha included.
 * MatchesGolden converts the drawing to ARGB32, then either rewrites the golden or loads it and
 * hands both pictures to SamePicture. SamePicture reads scan lines directly, counts the pixels
 * past the tolerance, and fails when their share of the picture exceeds PixelShare.
 */
#include "golden_image.h"

#include <QDir>
#include <QRect>
#include <cstdlib>

namespace testing_support {

namespace {

constexpr int ChannelTolerance = 16;
constexpr double PixelShare = 0.005;

// Returns the largest difference among red, green, blue and alpha; for example, (10,0,0,255)
// against (0,30,0,255) gives 30.
int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

testing::AssertionResult MatchesGolden(const QImage& drawn, const QString& name) {
    const QString goldenPath = QString(SCREENS_GOLDEN_DIR) + "/" + name + ".png";
    const QImage picture = drawn.convertToFormat(QImage::Format_ARGB32);
    // Any value, even 0, rewrites the golden. A failed save is reported as a failure rather than
    // passing.
    if (qEnvironmentVariableIsSet("VELTRANO_REBASELINE")) {
        QDir().mkpath(SCREENS_GOLDEN_DIR);
        if (!picture.save(goldenPath))
            return testing::AssertionFailure() << "could not write " << goldenPath.toStdString();
        return testing::AssertionSuccess();
    }
    const QImage golden(goldenPath);
    if (golden.isNull())
        return testing::AssertionFailure()
               << "no golden picture " << goldenPath.toStdString() << " (VELTRANO_REBASELINE=1 writes it)";
    return SamePicture(picture, golden, name);
}

testing::AssertionResult SamePicture(const QImage& drawn, const QImage& expected, const QString& name) {
    const QImage picture = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage golden = expected.convertToFormat(QImage::Format_ARGB32);
    if (golden.size() != picture.size())
        return testing::AssertionFailure()
               << name.toStdString() << ": drawn " << picture.width() << "x" << picture.height()
               << ", golden " << golden.width() << "x" << golden.height();
    QImage difference(picture.size(), QImage::Format_ARGB32);
    difference.fill(Qt::black);
    qint64 off = 0;
    QRect where;
    for (int y = 0; y < picture.height(); ++y) {
        // Both images are ARGB32 after conversion, so each scan line is a run of 32-bit QRgb
        // values.
        const QRgb* a = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int distance = ChannelDistance(a[x], b[x]);
            if (distance > ChannelTolerance) {
                ++off;
                where |= QRect(x, y, 1, 1);
                // Red marks pixels past the tolerance, and dark yellow marks pixels that differ
                // but stay within it, so the difference image also shows rounding noise.
                difference.setPixel(x, y, qRgb(255, 0, 0));
            } else if (distance > 0) {
                difference.setPixel(x, y, qRgb(80, 80, 0));
            }
        }
    }
    // For 1024x576, 2949 differing pixels make 0.49998 % and pass, while 2950 make 0.50015 % and
    // fail.
    const double share = double(off) / (double(picture.width()) * picture.height());
    if (share <= PixelShare) return testing::AssertionSuccess();
    // Failure pictures go to a veltrano-golden folder under the system temporary path, which is
    // created if it is missing.
    const QString folder = QDir::tempPath() + "/veltrano-golden";
    QDir().mkpath(folder);
    picture.save(folder + "/" + name + "-drawn.png");
    difference.save(folder + "/" + name + "-difference.png");
    return testing::AssertionFailure()
           << name.toStdString() << ": " << off << " pixels (" << share * 100 << " %) differ by more than "
           << ChannelTolerance << ", within x " << where.left() << ".." << where.right() << ", y "
           << where.top() << ".." << where.bottom() << "; drawn and difference pictures in "
           << folder.toStdString();
}

} // namespace testing_support
