// The application's API under /api/veltrano/: ratings, reports, account deletion and usage
// events. Answers and errors are JSON; an error is {"error": text}, the text the player sees.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"

namespace hub {

struct HubContext;

class ApiRoutes {
  public:
    static constexpr const char* Prefix = "/api/veltrano/";

    explicit ApiRoutes(HubContext& hub) : Hub(hub) {}
    // `path` is relative to the API's prefix.
    HttpResponse handle(const HttpRequest& request, const QString& path);

  private:
    HttpResponse games(const HttpRequest& request);
    HttpResponse rate(const HttpRequest& request, const QString& gameId);
    HttpResponse report(const HttpRequest& request, const QString& gameId);
    HttpResponse deleteAccount(const HttpRequest& request);
    HttpResponse event(const HttpRequest& request);

    HubContext& Hub;
};

// Errors every signed-in route of the API shares.
HttpResponse signInNeeded();
HttpResponse gameNotFound();
HttpResponse storageFailed();
// The identifier rule of the catalog: lower-case letters, digits, "_" and "-".
bool validGameId(const QString& id);

} // namespace hub
