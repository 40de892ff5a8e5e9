// PostgreSQL restarted under traffic: requests that meet the database down fail with 503 (never
// a wrong answer, never "signed out"), the health answer says so, and the hub finds the database
// again by itself once it is back.
#include "tests/support/hub_server.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using testing_support::HubServer;
using testing_support::PostgresServer;

namespace {

struct Tally {
    int good = 0;
    int unavailable = 0;
    QStringList wrong; // anything else, with its status and body
};

} // namespace

namespace {

// The sessions the hub holds in its database (its own, not this test's).
QStringList hubSessions(const HubServer& hub) {
    QStringList sessions;
    {
        QSqlDatabase database = hub.openDatabase("sessions");
        QSqlQuery query(database);
        query.exec("SELECT pid || ' ' || backend_start FROM pg_stat_activity WHERE datname = "
                   "current_database() AND pid <> pg_backend_pid()");
        while (query.next())
            sessions.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase("sessions");
    return sessions;
}

} // namespace

TEST(HubPostgresRestart, TheHubKeepsOneSessionWhileTheDatabaseStaysUp) {
    HubServer hub;
    ASSERT_EQ(hub.request("GET", "/healthz").status, 200);
    const QStringList before = hubSessions(hub);
    ASSERT_EQ(before.size(), 1);
    for (int request = 0; request < 5; ++request)
        ASSERT_EQ(hub.request("GET", "/api/veltrano/games").status, 200);
    EXPECT_EQ(hubSessions(hub), before);
}

TEST(HubPostgresRestart, RequestsDuringARestartFailWith503AndTheHubReconnectsByItself) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    const QString token = hub.signIn("ada@example.org", "correct horse").value("access_token").toString();
    const QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "Bearer " + token.toLatin1()},
                                                       {"Content-Type", "application/json"}};
    ASSERT_EQ(hub.request("PUT", "/api/veltrano/games/star-catcher/rating", R"({"stars":4})", headers).status,
              200);
    const QJsonObject expected{{"rating", 4}, {"ratings", 1}, {"mine", 4}};

    // A signed-in player's ratings, read again and again until told to stop.
    std::atomic<bool> stop = false;
    const quint16 port = hub.port();
    std::future<Tally> traffic = std::async(std::launch::async, [&] {
        Tally tally;
        while (!stop) {
            const HubServer::Answer answer =
                HubServer::requestAt(port, "GET", "/api/veltrano/games", {}, headers);
            const QJsonObject mine = QJsonDocument::fromJson(answer.body)
                                         .object()
                                         .value("games")
                                         .toObject()
                                         .value("star-catcher")
                                         .toObject();
            if (answer.status == 200 && mine == expected)
                ++tally.good;
            else if (answer.status == 503)
                ++tally.unavailable;
            else
                tally.wrong.append(QString::number(answer.status) + " " + QString::fromUtf8(answer.body));
        }
        return tally;
    });

    PostgresServer& cluster = PostgresServer::shared();
    cluster.stop();
    QDeadlineTimer deadline(60'000);
    while (hub.request("GET", "/healthz").status != 503 && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(hub.request("GET", "/healthz").status, 503);
    cluster.start();
    while (hub.request("GET", "/healthz").status != 200 && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(hub.request("GET", "/healthz").status, 200);
    // Requests after the restart are answered again, by the same hub process.
    const qint64 pid = hub.pid();
    EXPECT_EQ(hub.request("GET", "/api/veltrano/games", {}, headers).status, 200);
    stop = true;
    const Tally tally = traffic.get();
    EXPECT_EQ(hub.pid(), pid);
    EXPECT_TRUE(tally.wrong.isEmpty()) << tally.wrong.mid(0, 5).join("\n").toStdString();
    EXPECT_GT(tally.good, 0);
    EXPECT_GT(tally.unavailable, 0);
}
