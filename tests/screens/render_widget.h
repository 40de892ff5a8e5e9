// A widget drawn as the golden pictures are: Qt's raster engine at device pixel ratio 1, with its
// children (text inputs laid over a screen).
#pragma once

#include <QImage>
#include <QSize>

class QWidget;

namespace testing_support {

QImage Render(QWidget& widget, QSize size = QSize(1024, 576));

} // namespace testing_support
