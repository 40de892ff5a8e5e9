// Memory cards kept per player and game under /api/veltrano/cards/<game>: GET gives the stored
// gzip body as it was uploaded, PUT checks and stores one, DELETE forgets it. Only games of the
// catalog have cards, and the token and the game are checked from the head, before a body of
// card size is read. Writes honour If-Match and If-None-Match against the stored card's digest, its
// entity tag, so that a computer never replaces a card it has not seen.
#pragma once

#include "server/route_table.h"

namespace hub {

struct HubContext;

class CardRoutes {
  public:
    static constexpr const char* Prefix = "/api/veltrano/cards/";

    explicit CardRoutes(HubContext& hub) : Hub(hub) {}
    void addRoutes(RouteTable& routes);

  private:
    HttpResponse get(const Call& call);
    HttpResponse put(const Call& call);
    HttpResponse remove(const Call& call);

    HubContext& Hub;
};

} // namespace hub
