// Sends each request to its area by path: the website, the API and its cards, the identity
// provider, the relay, and the test switches that may delay, replace or drop any answer.
#pragma once

#include "server/api_routes.h"
#include "server/card_routes.h"
#include "server/http_connection.h"
#include "server/identity_routes.h"
#include "server/relay.h"
#include "server/site_routes.h"
#include "server/test_switches.h"

namespace hub {

struct HubContext;

class Router : public QObject, public RequestHandler {
    Q_OBJECT
  public:
    // Bodies of ordinary requests (JSON, forms) stay small.
    static constexpr qint64 BodyLimit = 64 * 1024;

    explicit Router(HubContext& hub, QObject* parent = nullptr);
    qint64 bodyLimit(const HttpRequest& request) const override;
    bool wantsWebSocket(const HttpRequest& request) override;
    void takeWebSocket(const HttpRequest& request, QTcpSocket* socket) override;
    void handle(HttpRequest request, Reply reply) override;
    // As the hub stops: relay connections are closed with 1001; true once they are gone.
    void closeRelay() { RelayRooms.goAway(); }
    bool relayClosed() const { return RelayRooms.empty(); }

  private:
    void route(const HttpRequest& request, Reply reply);

    HubContext& Hub;
    TestSwitches Switches;
    SiteRoutes Site;
    ApiRoutes Api;
    CardRoutes Cards;
    IdentityRoutes Identity;
    Relay RelayRooms;
};

} // namespace hub
