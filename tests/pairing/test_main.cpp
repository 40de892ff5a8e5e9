// The pairing sheet's tests draw real widgets; the offscreen platform needs no display. The
// settings the pad server stores go to a folder of the test's own, and no relay is called.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const testing_support::TemporaryFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
    Configure([&](VLTConfiguration& c) { c.noRelay = true; });
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
