// The relay end to end: the pad server and its relay link in this process, veltrano-hub as the
// relay, and a phone joining the hub's phone side of the room named after the pairing key. The
// phone plays as if it were on the local network; when the relay goes away and comes back, the
// link finds it again.
#include <gtest/gtest.h>

#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/relay_link.h"
#include "phonepad/relay_messages.h"
#include "platform/monotonic_clock.h"
#include "tests/catalog/event_loop.h"
#include "tests/phonepad/relayed_phone.h"
#include "tests/support/configure.h"
#include "tests/support/hub_server.h"

using namespace testing_support;
using veltrano::platform::MonotonicSeconds;

namespace {

constexpr const char* Key = "abcdefgh23";

QString PhoneAddress(const HubServer& hub) {
    return hub.relayPhone() + QString::fromStdString(veltrano::phonepad::RoomName(Key));
}

class RelayLinkTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Start({"", Key, "Relay host"}));
        Relay.Start({Hub.relayHost().toStdString(), Key, Server.Port(), false});
    }
    HubServer Hub;
    veltrano::phonepad::PadSessions Sessions;
    veltrano::phonepad::PadServer Server{Sessions, MonotonicSeconds};
    veltrano::phonepad::RelayLink Relay{Server.Queue(), MonotonicSeconds};
};

} // namespace

TEST_F(RelayLinkTest, ARelayedPhonePlaysLikeALocalOne) {
    auto phone = Join(PhoneAddress(Hub));
    ASSERT_TRUE(phone);
    phone->Send(R"({"hello":"Far","id":"far"})");
    EXPECT_EQ(phone->Next(), R"({"slot":0,"name":"Far"})");
    phone->Send("272");
    EXPECT_TRUE(RunEventsUntil([&] { return Sessions.Read(0, MonotonicSeconds()) == 272; }));
    // Text over the phone frame limit never reaches the server; the phone stays.
    phone->Send(std::string(2000, '1').c_str());
    phone->Send(R"({"hello":"Far away","id":"far"})");
    EXPECT_EQ(phone->Next(), R"({"slot":0,"name":"Far away"})");

    // Leaving the relay closes the pipe: the slot waits for the phone.
    phone->Leave();
    EXPECT_TRUE(RunEventsUntil([&] { return Sessions.Held() == 0; }));
    EXPECT_TRUE(Sessions.Has(0, MonotonicSeconds()));
    EXPECT_TRUE(RunEventsUntil([&] { return Server.Connections() == 0; }));
}

TEST_F(RelayLinkTest, AKickedPhoneIsDisconnectedFromTheRelay) {
    auto phone = Join(PhoneAddress(Hub));
    ASSERT_TRUE(phone);
    phone->Send(R"({"hello":"Far","id":"far"})");
    EXPECT_EQ(phone->Next(), R"({"slot":0,"name":"Far"})");
    Server.Disconnect(0);
    EXPECT_EQ(phone->Next(), R"({"kicked":""})");
    EXPECT_TRUE(RunEventsUntil([&] { return phone->Gone; }));
}

TEST_F(RelayLinkTest, FindsTheRelayAgainAfterItWentAway) {
    auto before = Join(PhoneAddress(Hub));
    ASSERT_TRUE(before);
    before->Send(R"({"hello":"Far","id":"far"})");
    EXPECT_EQ(before->Next(), R"({"slot":0,"name":"Far"})");
    Hub.stop();
    EXPECT_TRUE(RunEventsUntil([&] { return before->Gone && Sessions.Held() == 0; }));
    Hub.start();
    // The first attempt after a connection that had messages comes 4 seconds later.
    auto after = Join(PhoneAddress(Hub));
    ASSERT_TRUE(after);
    after->Send(R"({"hello":"Far","id":"far"})");
    EXPECT_EQ(after->Next(), R"({"slot":0,"name":"Far"})");
}

TEST(RelayLinkOff, NeverConnectsWhenSwitchedOff) {
    HubServer hub;
    Configure([&](VLTConfiguration& c) { c.noRelay = true; });
    veltrano::phonepad::PadSessions sessions;
    veltrano::phonepad::PadServer server{sessions, MonotonicSeconds};
    ASSERT_TRUE(server.Start({"", Key, "Relay host"}));
    {
        veltrano::phonepad::RelayLink relay{server.Queue(), MonotonicSeconds};
        relay.Start({hub.relayHost().toStdString(), Key, server.Port(), false});
        RelayedPhone phone(PhoneAddress(hub));
        EXPECT_EQ(phone.Next(), "");
        EXPECT_TRUE(phone.Gone);
    }
    Configure([&](VLTConfiguration& c) { c.noRelay = false; });
}
