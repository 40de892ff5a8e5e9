// The online services deliver their answers through the Qt event loop, so the tests run inside a
// Qt application. They run without a keyring (no D-Bus session), as on a bare server: the account
// file then holds the tokens; the keyring tests run apart, under with_keyring.sh. Warning lines are
// kept for the tests that check what the program says.
#include <QCoreApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "tests/online/logged_warnings.h"

QStringList& LoggedWarnings() {
    static QStringList lines;
    return lines;
}

int main(int argc, char** argv) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) LoggedWarnings() << text;
        fprintf(stderr, "%s\n", qPrintable(text));
    });
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
