// The online services deliver their answers through the Qt event loop, so the tests run inside a
// Qt application. They run without a keyring (no D-Bus session), as on a bare server: the account
// file then holds the tokens; the keyring tests run apart, under with_keyring.sh.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
