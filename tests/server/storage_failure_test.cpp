// A database that fails under the running hub: its answers say so (503, try again), never "your
// session expired", and the operator finds one log line per failure and per refused request.
#include "tests/server/hub_test.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace hub_test;

TEST(HubStorage, AFailingDatabaseAnswers503Or500AndIsLoggedNever401) {
    HubServer hub({}, {}, {.prefix = {}, .logToFile = true});
    const bool postgres = HubServer::defaultDatabase() == HubServer::Database::PostgreSQL;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 404);

    QSqlDatabase other = hub.openDatabase("other");
    ASSERT_TRUE(other.isOpen());
    QSqlQuery query(other);

    // Another connection holds a lock on the ratings (SQLite: the whole database): the hub's
    // writes wait out their lock time and fail.
    ASSERT_TRUE(query.exec("BEGIN" + QString(postgres ? "" : " IMMEDIATE")))
        << query.lastError().text().toStdString();
    if (postgres) {
        ASSERT_TRUE(query.exec("LOCK TABLE ratings IN EXCLUSIVE MODE"));
    }
    const HubServer::Answer rate = hub.request("PUT", "/api/veltrano/games/star-catcher/rating",
                                               R"({"stars":4})", bearer(token) + jsonBody());
    EXPECT_EQ(rate.status, 503);
    EXPECT_FALSE(headerOf(rate, "Retry-After").isEmpty());
    ASSERT_TRUE(query.exec("ROLLBACK"));

    // The accounts cannot be read: the signed-in player is told the server failed, not that the
    // session expired, and signing in fails the same way rather than as a wrong password.
    ASSERT_TRUE(query.exec("ALTER TABLE users RENAME TO users_away"));
    EXPECT_EQ(hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 500);
    const HubServer::Answer signIn = hub.request(
        "POST", "/oauth/token",
        "grant_type=http%3A%2F%2Fauth0.com%2Foauth%2Fgrant-type%2Fpassword-realm&client_id="
        "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a&realm=Username-Password-Authentication&username=ada%40example.org&"
        "password=correct+horse",
        {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(signIn.status, 500);
    ASSERT_TRUE(query.exec("ALTER TABLE users_away RENAME TO users"));
    query = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");

    // Once the database is back, so is everything, and the account was never lost.
    EXPECT_EQ(hub.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 404);
    EXPECT_FALSE(hub.signIn("ada@example.org", "correct horse").isEmpty());

    const QByteArray log = hub.log();
    const QList<QByteArray> lines = log.split('\n');
    const auto has = [&](const QByteArray& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QByteArray& line) { return line.contains(part); });
    };
    // The statement's first words, and the database's own reason.
    const auto failed = [&](const QByteArray& statement, const QByteArray& reason) {
        return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& line) {
            return line.contains("event=storage_error statement=\"" + statement + "\" reason=") &&
                   line.contains(reason);
        });
    };
    EXPECT_TRUE(failed("INSERT INTO ratings (user_id,",
                       postgres ? "canceling statement due to lock timeout" : "database is locked"))
        << log.toStdString();
    EXPECT_TRUE(failed("SELECT id, email, name,",
                       postgres ? "relation \\\"users\\\" does not exist" : "no such table: users"))
        << log.toStdString();
    EXPECT_TRUE(has("status=500 method=GET path=/api/veltrano/cards/star-catcher")) << log.toStdString();
    EXPECT_TRUE(has(
        "event=refused peer=127.0.0.1 status=503 method=PUT path=/api/veltrano/games/star-catcher/rating"))
        << log.toStdString();
    // Nothing secret reaches the log: no token, no password.
    EXPECT_FALSE(log.contains(token.toLatin1().left(20)));
    EXPECT_FALSE(log.contains("correct horse"));
    EXPECT_FALSE(log.contains("correct+horse"));
}
