// A hub behind a proxy (nginx) sees every client at the proxy's address. A proxy it trusts names
// the client in X-Forwarded-For, and the limits per address count that client; from anyone else
// the header means nothing, or a client could pick the address it is counted under.
#include "tests/server/hub_test.h"

using namespace hub_test;

namespace {

const char* const ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";

// A reset mail asked for by the client that `forwardedFor` names (none: no header). Ten a client
// may ask for in an hour; the eleventh is answered 429.
int askForMail(HubServer& hub, const QByteArray& forwardedFor) {
    Headers headers = jsonBody();
    if (!forwardedFor.isEmpty()) headers.append({"X-Forwarded-For", forwardedFor});
    return hub
        .request("POST", "/dbconnections/change_password",
                 compact({{"client_id", ClientId}, {"email", "nobody@example.org"}}), headers)
        .status;
}

} // namespace

TEST(HubBehindAProxy, LimitsCountTheClientATrustedProxyNames) {
    HubServer hub({}, {"--trusted-proxy", "127.0.0.1"}, {.prefix = {}, .logToFile = true});
    for (int mail = 0; mail < 10; ++mail)
        ASSERT_EQ(askForMail(hub, "198.51.100.7"), 200);
    EXPECT_EQ(askForMail(hub, "198.51.100.7"), 429);
    // Another client behind the same proxy has its own count. In a chain, the address the proxy
    // added last counts: what came before is the client's own say.
    EXPECT_EQ(askForMail(hub, "198.51.100.7, 198.51.100.8"), 200);
    EXPECT_EQ(askForMail(hub, "2001:db8::1"), 200);
    // The proxy itself, without the header, is a client like any other.
    EXPECT_EQ(askForMail(hub, {}), 200);

    EXPECT_EQ(hub.request("GET", "/nowhere", {}, {{"X-Forwarded-For", "198.51.100.9"}}).status, 404);
    EXPECT_TRUE(hub.log().contains("event=refused peer=198.51.100.9 status=404")) << hub.log().toStdString();
}

TEST(HubBehindAProxy, WithoutATrustedProxyTheHeaderCountsForNothing) {
    HubServer hub({}, {}, {.prefix = {}, .logToFile = true});
    for (int mail = 0; mail < 10; ++mail)
        ASSERT_EQ(askForMail(hub, "198.51.100." + QByteArray::number(mail)), 200);
    EXPECT_EQ(askForMail(hub, "198.51.100.99"), 429);
    EXPECT_EQ(hub.request("GET", "/nowhere", {}, {{"X-Forwarded-For", "198.51.100.9"}}).status, 404);
    EXPECT_TRUE(hub.log().contains("event=refused peer=127.0.0.1 status=404")) << hub.log().toStdString();
}
