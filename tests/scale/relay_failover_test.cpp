// The relay behind nginx, which sends every connection of a room to one hub by the room's name:
// the application's relay link and its phones meet there, and when that hub dies mid-game the
// room opens again on another hub once the link's back-off has passed, and the phones play on.
#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/relay_link.h"
#include "phonepad/relay_messages.h"
#include "platform/monotonic_clock.h"
#include "tests/phonepad/relayed_phone.h"
#include "tests/scale/hub_farm.h"

#include <gtest/gtest.h>
#include <signal.h>

using namespace scale_test;
using testing_support::JoinRelay;
using testing_support::RunEventsUntil;
using veltrano::platform::MonotonicSeconds;

namespace {

constexpr const char* Key = "abcdefgh23";

// The hub that holds the room: the one whose log shows the application's connection.
int roomHub(HubFarm& farm) {
    for (int index = 0; index < HubFarm::Hubs; ++index)
        for (const QJsonValue& seen : farm.hub(index).requests())
            if (seen.toObject().value("path").toString() == "/relay/host") return index;
    return -1;
}

} // namespace

TEST(HubFarmRelay, ARoomComesBackOnAnotherHubWhenItsHubDiesMidGame) {
    HubFarm farm;
    veltrano::phonepad::PadSessions sessions;
    veltrano::phonepad::PadServer server{sessions, MonotonicSeconds};
    ASSERT_TRUE(server.Start({"", Key, "Relay host"}));
    veltrano::phonepad::RelayLink relay{server.Queue(), MonotonicSeconds};
    relay.Start({farm.relayHost().toStdString(), Key, server.Port(), false});

    std::vector<std::unique_ptr<testing_support::RelayedPhone>> phones;
    for (const char* name : {"Ann", "Ben"}) {
        phones.push_back(JoinRelay(farm.relayPhone(), Key));
        ASSERT_TRUE(phones.back());
        phones.back()->Send(std::string(R"({"hello":")") + name + R"(","id":")" + name + R"("})");
        phones.back()->Next();
    }
    phones[1]->Send("16");
    ASSERT_TRUE(RunEventsUntil([&] { return sessions.Read(1, MonotonicSeconds()) == 16; }));

    const int holder = roomHub(farm);
    ASSERT_GE(holder, 0);
    ::kill(static_cast<pid_t>(farm.hub(holder).pid()), SIGKILL);
    ASSERT_TRUE(RunEventsUntil([&] { return phones[0]->Gone && phones[1]->Gone; }));

    // The link tries again 4 seconds later; nginx finds the dead hub refusing and the room's
    // name leads to the other one. The phones keep trying, as the phone page does, and get their
    // slots back.
    for (auto& phone : phones) {
        phone = JoinRelay(farm.relayPhone(), Key, 300);
        ASSERT_TRUE(phone);
    }
    phones[0]->Send(R"({"hello":"Ann","id":"Ann"})");
    EXPECT_EQ(phones[0]->Next(), R"({"slot":0,"name":"Ann"})");
    phones[1]->Send(R"({"hello":"Ben","id":"Ben"})");
    EXPECT_EQ(phones[1]->Next(), R"({"slot":1,"name":"Ben"})");
    phones[1]->Send("272");
    EXPECT_TRUE(RunEventsUntil([&] { return sessions.Read(1, MonotonicSeconds()) == 272; }));
    EXPECT_EQ(roomHub(farm), 1 - holder);
}
