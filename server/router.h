// Matches each request's head against the one route table (route_table.h) that every area fills:
// the website, the API and its cards, the identity provider, the relay's upgrades and the test
// switches that may delay, replace or drop any answer. The player is resolved once, from the
// head, before any body is read; unknown paths answer 404 and known paths asked with another
// method 405 with Allow, everywhere.
#pragma once

#include "server/api_routes.h"
#include "server/card_routes.h"
#include "server/http_connection.h"
#include "server/identity_routes.h"
#include "server/relay.h"
#include "server/route_table.h"
#include "server/site_routes.h"
#include "server/test_switches.h"

namespace hub {

struct HubContext;

class Router : public QObject, public RequestHandler {
    Q_OBJECT
  public:
    explicit Router(HubContext& hub, QObject* parent = nullptr);
    Admission admit(HttpRequest& request) override;
    void handle(HttpRequest request, Reply reply) override;

    const RouteTable& routes() const { return Routes; }
    // As the hub stops: relay connections are closed with 1001; true once they are gone.
    void closeRelay() { RelayRooms.goAway(); }
    bool relayClosed() const { return RelayRooms.empty(); }

  private:
    std::optional<HttpResponse> resolve(HttpRequest& request);
    void call(const HttpRequest& request, Reply reply);

    HubContext& Hub;
    TestSwitches Switches;
    SiteRoutes Site;
    ApiRoutes Api;
    CardRoutes Cards;
    IdentityRoutes Identity;
    Relay RelayRooms;
    RouteTable Routes;
};

} // namespace hub
