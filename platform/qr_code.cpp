#include "platform/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <cmath>
#include <memory>

QImage VLTQrCode(const QString& text, int side) {
    if (side <= 0) return {};
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return {};

    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double inset = side * 0.06;
    const double module = (side - 2 * inset) / code->width;
    // Module edges are rounded to whole pixels, as a nearest-neighbour scaling would place them,
    // so neighbouring dark modules meet without seams and no module is blurred.
    const auto edge = [&](int i) { return static_cast<int>(std::lround(inset + i * module)); };
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if ((code->data[y * code->width + x] & 1) == 0) continue;
            painter.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)),
                             Qt::black);
        }
    }
    return image;
}
