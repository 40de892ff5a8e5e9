#include "server/router.h"

#include "server/card_body.h"
#include "server/hub_context.h"

#include <QTimer>

namespace hub {

Router::Router(HubContext& hub, QObject* parent)
    : QObject(parent), Hub(hub), Switches(hub.options.testFaults), Site(hub), Api(hub), Cards(hub),
      Identity(hub), RelayRooms(hub.options.maxRooms, hub.options.phonesPerRoom) {}

qint64 Router::bodyLimit(const HttpRequest& request) const {
    if (request.method == "PUT" && request.path.startsWith(CardRoutes::Prefix)) return maxCardUpload();
    return BodyLimit;
}

bool Router::wantsWebSocket(const HttpRequest& request) {
    // A switch that answers by itself refuses the upgrade with its answer, through handle().
    return Relay::wants(request) && !TestSwitches::answersItself(Switches.peek(request));
}

void Router::takeWebSocket(const HttpRequest& request, QTcpSocket* socket) {
    Switches.take(request);
    RelayRooms.accept(socket);
}

void Router::handle(HttpRequest request, Reply reply) {
    Hub.storage.reconnectIfLost();
    if (request.path.startsWith(TestSwitches::Prefix)) {
        HttpResponse answer;
        reply(Switches.control(request, answer) ? std::move(answer) : HttpResponse::empty(404));
        return;
    }
    request.fault = Switches.take(request);
    const QJsonObject fault = request.fault;
    if (!fault.value("headers").toObject().isEmpty())
        reply = [reply, fault](HttpResponse response) {
            TestSwitches::addHeaders(fault, response);
            reply(std::move(response));
        };
    auto answer = [this, request, reply] {
        if (TestSwitches::answersItself(request.fault))
            reply(TestSwitches::cannedAnswer(request.fault));
        else
            route(request, reply);
    };
    const int delay = fault.value("delay").toInt();
    if (delay > 0)
        QTimer::singleShot(delay, this, answer);
    else
        answer();
}

void Router::route(const HttpRequest& request, Reply reply) {
    const QString& path = request.path;
    if (path.startsWith(CardRoutes::Prefix))
        reply(Cards.handle(request, path.mid(qsizetype(qstrlen(CardRoutes::Prefix)))));
    else if (path.startsWith(ApiRoutes::Prefix))
        reply(Api.handle(request, path.mid(qsizetype(qstrlen(ApiRoutes::Prefix)))));
    else if (path.startsWith(SiteRoutes::Prefix))
        reply(Site.handle(request, path.mid(qsizetype(qstrlen(SiteRoutes::Prefix)))));
    else if (path == "/healthz")
        // For the proxy in front: a hub whose database is out of reach takes no traffic.
        reply(Hub.storage.reachable() ? HttpResponse::text(200, "text/plain; charset=utf-8", "ok\n")
                                      : HttpResponse::error(503, "the database is out of reach"));
    else if (path == "/" || path == "/veltrano") {
        HttpResponse response = HttpResponse::empty(301);
        response.setHeader("Location", SiteRoutes::Prefix);
        reply(std::move(response));
    } else if (!Identity.handle(request, reply))
        reply(HttpResponse::notFound());
}

} // namespace hub
