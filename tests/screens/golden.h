// Golden pictures of the screens: a widget drawn by Qt's raster engine at device pixel ratio 1 and
// compared with golden/<name>.png, allowing at most 16 per channel on at most 0.5 % of the
// pixels. A failing comparison writes the picture and a difference image to the build folder and
// says where the pixels differ; VELTRANO_REBASELINE=1 rewrites the golden file instead.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

class QWidget;

namespace screens_test {

// The widget at this size, drawn with its children.
QImage Render(QWidget& widget, QSize size = QSize(1024, 576));

testing::AssertionResult MatchesGolden(const QImage& picture, const QString& name);
// The same comparison between two pictures; `name` names the files written on failure.
testing::AssertionResult SamePicture(const QImage& picture, const QImage& expected, const QString& name);

} // namespace screens_test
