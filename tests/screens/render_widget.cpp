/*
 * Draws a widget and its children onto a black image at device pixel ratio 1, then returns it as
 * RGB32.
 */
#include "render_widget.h"

#include <QWidget>

namespace testing_support {

QImage Render(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.ensurePolished();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1);
    picture.fill(Qt::black);
    widget.render(&picture);
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace testing_support
