// The screen tests need a Qt application for fonts, images and widgets; the offscreen platform
// needs no display, and its raster engine draws the same pixels on every machine.
#include <QApplication>
#include <gtest/gtest.h>

#include "style/fonts.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    VLTFonts::registerAll();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
