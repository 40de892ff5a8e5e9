// Memory cards kept per player and game under /api/veltrano/cards/<game>: GET gives the stored
// gzip body as it was uploaded, PUT checks and stores one, DELETE forgets it.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"

namespace hub {

struct HubContext;

class CardRoutes {
  public:
    static constexpr const char* Prefix = "/api/veltrano/cards/";

    explicit CardRoutes(HubContext& hub) : Hub(hub) {}
    HttpResponse handle(const HttpRequest& request, const QString& gameId);

  private:
    HttpResponse put(const HttpRequest& request, const QString& userId, const QString& gameId);

    HubContext& Hub;
};

} // namespace hub
