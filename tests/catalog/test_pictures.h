// Small pictures for the package and artwork tests: PNG bytes of one colour, and the colour a
// decoded picture shows.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

namespace testing_support {

// A 4 × 4 PNG of one colour, padded after its end chunk to `size` bytes when asked: decoders stop
// at the end chunk, so the padded file still decodes and only a size limit can refuse it.
inline std::string Png(Qt::GlobalColor color, size_t size = 0) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string bytes = buffer.data().toStdString();
    if (size > bytes.size()) bytes.resize(size, '\0');
    return bytes;
}

// The colour of the top-left pixel; an invalid colour for a null picture.
inline QColor ColorOf(const QImage& image) {
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

} // namespace testing_support
