// A database that fails under the running hub: its answers say so (503, try again), never "your
// session expired", and the operator finds one log line per failure and per refused request.
#include "tests/server/hub_test.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace hub_test;

TEST(HubStorage, ALockedDatabaseAnswers503AndIsLoggedNever401) {
    HubServer hub({}, {}, {.prefix = {}, .logToFile = true});
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 404);

    {
        // Another connection holds the write lock: the hub's statements wait out their busy time
        // and fail.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(hub.dataDir() + "/hub.sqlite");
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("PRAGMA locking_mode=EXCLUSIVE")) << lock.lastError().text().toStdString();
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE")) << lock.lastError().text().toStdString();
        ASSERT_TRUE(lock.exec("DELETE FROM events"));

        const HubServer::Answer card =
            hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token));
        EXPECT_EQ(card.status, 503);
        EXPECT_FALSE(headerOf(card, "Retry-After").isEmpty());
        const HubServer::Answer rate = hub.request("PUT", "/api/veltrano/games/star-catcher/rating",
                                                   R"({"stars":4})", bearer(token) + jsonBody());
        EXPECT_EQ(rate.status, 503);
        // Signing in needs the database too; the answer is no "wrong password".
        EXPECT_TRUE(hub.signIn("ada@example.org", "correct horse").isEmpty());

        lock.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");

    // Once the database is back, so is everything, and the account was never lost.
    EXPECT_EQ(hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 404);
    EXPECT_FALSE(hub.signIn("ada@example.org", "correct horse").isEmpty());

    const QByteArray log = hub.log();
    const QList<QByteArray> lines = log.split('\n');
    const auto has = [&](const QByteArray& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QByteArray& line) { return line.contains(part); });
    };
    EXPECT_TRUE(has("event=storage_error")) << log.toStdString();
    EXPECT_TRUE(
        has("event=refused peer=127.0.0.1 status=503 method=GET path=/api/veltrano/cards/star-catcher"))
        << log.toStdString();
    // Nothing secret reaches the log: no token, no password.
    EXPECT_FALSE(log.contains(token.toLatin1().left(20)));
    EXPECT_FALSE(log.contains("correct horse"));
    EXPECT_FALSE(log.contains("correct+horse"));
}
