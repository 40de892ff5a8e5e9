#include "tests/server/hub_test.h"

#include <QCoreApplication>
#include <cstdio>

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
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        if (argument == "--hub-database=postgresql")
            hub_test::HubServer::useDatabase(hub_test::HubServer::Database::PostgreSQL);
        else if (argument != "--hub-database=sqlite") {
            std::fprintf(stderr, "unknown argument %s\n", argv[index]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
