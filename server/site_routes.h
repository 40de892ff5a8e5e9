// The catalog website under /veltrano/: the site folder's files, a page for each catalog game
// (made from the catalog, ahead of any games/ folder of the site) and the phone page.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "server/route_table.h"

namespace hub {

struct HubContext;

class SiteRoutes {
  public:
    static constexpr const char* Prefix = "/veltrano/";

    explicit SiteRoutes(HubContext& hub) : Hub(hub) {}
    void addRoutes(RouteTable& routes);

  private:
    // `path` is relative to the prefix, percent-decoded.
    HttpResponse handle(const HttpRequest& request, const QString& path);
    std::optional<HttpResponse> generated(const HttpRequest& request, const QString& path);

    HubContext& Hub;
};

} // namespace hub
