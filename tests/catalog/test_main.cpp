// The catalog tests need a Qt application: downloads and image fetches deliver their events
// through its event loop, and the artwork cache redraws widgets. The offscreen platform needs no
// display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
