// What a proxy in front of the hub relies on: its health answer, and a stop that finishes the
// answers in flight instead of cutting them.
#include "tests/server/hub_test.h"
#include "tests/support/loopback_port.h"

#include <QDeadlineTimer>
#include <QThread>
#include <future>
#include <signal.h>
#include <sys/wait.h>

using namespace hub_test;

TEST(HubShutdown, HealthIsGoodWhileTheDatabaseAnswers) {
    HubServer hub;
    const HubServer::Answer health = hub.request("GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
}

TEST(HubShutdown, SigtermStopsAcceptingAndFinishesTheAnswerInFlight) {
    HubServer hub;
    // Well within the 5 seconds a stopping hub gives answers in flight.
    hub.setFault("GET /api/veltrano/games", {{"delay", 2500}});
    const quint16 port = hub.port();
    std::future<HubServer::Answer> slow = std::async(
        std::launch::async, [port] { return HubServer::requestAt(port, "GET", "/api/veltrano/games"); });
    // The slow request has reached the hub (its log shows it) before the hub is told to stop.
    QDeadlineTimer deadline(20'000);
    while (hub.requests().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(hub.requests().isEmpty());
    ::kill(static_cast<pid_t>(hub.pid()), SIGTERM);
    // New connections are refused while the answer in flight is still being made.
    while (testing_support::AcceptsOnLoopback(port) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(testing_support::AcceptsOnLoopback(port));
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    const HubServer::Answer answer = slow.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(json(answer.body).contains("games"));
    EXPECT_EQ(headerOf(answer, "Connection").toLower(), "close");
}
