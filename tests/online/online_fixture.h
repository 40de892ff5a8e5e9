// Every online test talks to a real veltrano-hub on a free loopback port, with a fresh support
// folder and account file, and the services' clock back at the real time.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

#include "tests/catalog/event_loop.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

using testing_support::HubServer;

class OnlineTest : public testing::Test {
  protected:
    // `hubArguments` are added to the hub's command line.
    explicit OnlineTest(const QStringList& hubArguments = {});
    ~OnlineTest() override;

    // Creates the account at the hub and signs in; fails the test when either step fails.
    void SignIn(const QString& email = "player@example.org", const QString& password = "correct horse");
    // The outcome of an operation that reports a message or nothing, waited for.
    template <typename Operation> std::optional<QString> Message(Operation operation) {
        std::optional<std::optional<QString>> result;
        operation([&](std::optional<QString> message) { result = message; });
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return result.has_value(); }));
        return result ? *result : QString("(no answer)");
    }
    // The token accessToken gives, waited for.
    std::optional<QString> Token();
    // The requests the hub received for `path` (method, path, headers), in order.
    QJsonArray Requests(const QString& path);
    void ClearRequests();

    QString accountText() const;

    HubServer hub;
    testing_support::TemporaryFolder folder;
};
