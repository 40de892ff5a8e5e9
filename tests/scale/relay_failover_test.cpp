// The relay behind nginx, which sends every connection of a room to one hub by the room's name:
// the application's relay link and its phones meet there, and when that hub dies mid-game the
// room opens again on another hub once the link's back-off has passed, and the phones play on.
// When the hub returns, the room goes back to it.
#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/relay_link.h"
#include "phonepad/relay_messages.h"
#include "platform/monotonic_clock.h"
#include "tests/phonepad/relayed_phone.h"
#include "tests/scale/hub_farm.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>

using namespace scale_test;
using testing_support::JoinRelay;
using testing_support::RunEventsUntil;
using veltrano::platform::MonotonicSeconds;

namespace {

constexpr const char* Key = "abcdefgh23";

// Whether `hub`'s log shows the application's connection.
bool holdsRoom(HubServer& hub) {
    for (const QJsonValue& seen : hub.requests())
        if (seen.toObject().value("path").toString() == "/relay/host") return true;
    return false;
}

// A phone joining through nginx says hello as `name` and is given `slot`.
std::unique_ptr<testing_support::RelayedPhone> joinAs(HubFarm& farm, const std::string& name, int slot,
                                                      int attempts) {
    auto phone = JoinRelay(farm.relayPhone(), Key, attempts);
    if (!phone) return nullptr;
    phone->Send(R"({"hello":")" + name + R"(","id":")" + name + R"("})");
    if (phone->Next() != R"({"slot":)" + std::to_string(slot) + R"(,"name":")" + name + R"("})")
        return nullptr;
    return phone;
}

} // namespace

TEST(HubFarmRelay, ARoomComesBackOnAnotherHubWhenItsHubDiesMidGameAndReturnsWithIt) {
    HubFarm farm;
    veltrano::phonepad::PadSessions sessions;
    veltrano::phonepad::PadServer server{sessions, MonotonicSeconds};
    ASSERT_TRUE(server.Start({"", Key, "Relay host"}));
    veltrano::phonepad::RelayLink relay{server.Queue(), MonotonicSeconds};
    relay.Start({farm.relayHost().toStdString(), Key, server.Port(), false});

    auto ann = joinAs(farm, "Ann", 0, 100);
    ASSERT_TRUE(ann);
    auto ben = joinAs(farm, "Ben", 1, 100);
    ASSERT_TRUE(ben);
    ben->Send("16");
    ASSERT_TRUE(RunEventsUntil([&] { return sessions.Read(1, MonotonicSeconds()) == 16; }));

    const int holder = holdsRoom(farm.hub(0)) ? 0 : 1;
    ASSERT_TRUE(holdsRoom(farm.hub(holder)));
    ::kill(static_cast<pid_t>(farm.hub(holder).pid()), SIGKILL);
    QElapsedTimer sinceKill;
    sinceKill.start();
    ASSERT_TRUE(RunEventsUntil([&] { return ann->Gone && ben->Gone; }));

    // The link tries again 4 seconds later; nginx finds the dead hub refusing and the room's
    // name leads to the other one. The phones keep trying, as the phone page does, and get their
    // slots back.
    ann = joinAs(farm, "Ann", 0, 300);
    ASSERT_TRUE(ann);
    ben = joinAs(farm, "Ben", 1, 300);
    ASSERT_TRUE(ben);
    std::printf("the room played again %.1f s after its hub died\n", double(sinceKill.elapsed()) / 1000);
    ben->Send("272");
    EXPECT_TRUE(RunEventsUntil([&] { return sessions.Read(1, MonotonicSeconds()) == 272; }));
    EXPECT_TRUE(holdsRoom(farm.hub(1 - holder)));

    // The dead hub comes back (systemd restarts it) and nginx's hash leads the room's name to it
    // again: a phone that joins now looks there. The other hub lets the room go at its next
    // round (every 15 seconds), the link reconnects to the returned hub, and the phones find it.
    farm.hub(holder).stop();
    farm.hub(holder).start();
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    ann.reset();
    // nginx tries the returned hub again a few seconds after it failed; until then phones still
    // find the room on the other hub.
    QDeadlineTimer deadline(120'000);
    while (!holdsRoom(farm.hub(holder)) && !deadline.hasExpired()) {
        testing_support::RelayedPhone looking(farm.relayPhone(), Key);
        looking.Next();
        QThread::msleep(500);
    }
    ASSERT_TRUE(holdsRoom(farm.hub(holder)));
    ann = joinAs(farm, "Ann", 0, 300);
    ASSERT_TRUE(ann);
    std::printf("the room was back on its hub %.1f s after the hub returned\n",
                double(sinceReturn.elapsed()) / 1000);
    ann->Send("384");
    EXPECT_TRUE(RunEventsUntil([&] { return sessions.Read(0, MonotonicSeconds()) == 384; }));
}
