// The application's API under /api/veltrano/: ratings, reports, account deletion and usage
// events. Answers and errors are JSON; an error is {"error": text}, the text the player sees.
#pragma once

#include "server/route_table.h"
#include "server/throttle.h"

#include <QTimer>

namespace hub {

struct HubContext;

class ApiRoutes {
  public:
    static constexpr const char* Prefix = "/api/veltrano/";
    // Usage events one client address may send per minute; more are refused with 429.
    static constexpr int EventsPerMinute = 60;
    // Usage events are kept this long, then deleted.
    static constexpr qint64 EventDays = 90;

    explicit ApiRoutes(HubContext& hub);
    void addRoutes(RouteTable& routes);

  private:
    HttpResponse games(const Call& call);
    HttpResponse rate(const Call& call);
    HttpResponse report(const Call& call);
    HttpResponse deleteAccount(const Call& call);
    HttpResponse event(const Call& call);
    void pruneEvents();

    HubContext& Hub;
    Throttle Events;
    QTimer Pruning;
};

} // namespace hub
