/*
 * Holds the hub tests' shared helpers and the test program's entry point. headerOf looks up a
 * header in an answer, accountToken signs an account up and then in, and main chooses the hub's
 * database from the arguments before running every test.
 */
#include "tests/server/hub_test.h"

#include <QCoreApplication>

namespace hub_test {

QByteArray headerOf(const HubServer::Answer& answer, const QByteArray& name) {
    for (const QByteArray& line : answer.headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QString accountToken(HubServer& hub, const QString& email, const QString& password) {
    // These are EXPECT checks, not ASSERT, so a failure still returns the token, perhaps empty,
    // and the test goes on.
    EXPECT_TRUE(hub.signUp(email, password));
    const QString token = hub.signIn(email, password).value("access_token").toString();
    EXPECT_FALSE(token.isEmpty());
    return token;
}

} // namespace hub_test

// --hub-database=postgresql runs every test against hubs on PostgreSQL instead of SQLite.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!hub_test::HubServer::useDatabaseOfArguments(argc, argv)) return 2;
    return RUN_ALL_TESTS();
}
