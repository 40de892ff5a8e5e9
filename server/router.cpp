#include "server/router.h"

#include "server/hub_answers.h"
#include "server/hub_context.h"

#include <QTimer>

namespace hub {

namespace {

// Bodies of ordinary requests (JSON, forms) stay small; a route may allow more.
constexpr qint64 DefaultBodyLimit = 64 * 1024;

// The 404 in the form of the area the path is in.
HttpResponse notFoundFor(const QString& path) {
    return path.startsWith(ApiRoutes::Prefix) ? noSuchRequest() : HttpResponse::notFound();
}

} // namespace

Router::Router(HubContext& hub, QObject* parent)
    : QObject(parent), Hub(hub), Switches(hub.options.testFaults), Site(hub), Api(hub), Cards(hub),
      Identity(hub), RelayRooms(hub.options.relay, hub.shared()) {
    Site.addRoutes(Routes);
    Api.addRoutes(Routes);
    Cards.addRoutes(Routes);
    Identity.addRoutes(Routes);
    RelayRooms.addRoutes(Routes);
    Switches.addRoutes(Routes);
    // For the proxy in front: a hub whose database is out of reach takes no traffic.
    Routes.add({"GET", "/healthz", Access::Anyone, RouteTable::answering([this](const Call&) {
                    const Stored<Done> reached = Hub.storage.ping();
                    return reached.ok() ? HttpResponse::text(200, "text/plain; charset=utf-8", "ok\n")
                                        : HttpResponse::error(503, "the database is out of reach");
                })});
}

// Finds the route and the player; an answer when the request goes no further.
std::optional<HttpResponse> Router::resolve(HttpRequest& request) {
    const RouteTable::Match match = Routes.match(request.method, request.path);
    if (!match.route) {
        if (!match.allowed.isEmpty()) return methodNotAllowed(match.allowed);
        return notFoundFor(request.path);
    }
    request.route = match.route;
    request.params = match.params;
    if (match.route->access == Access::Anyone) return std::nullopt;
    const Stored<std::optional<User>> user = signedInUser(request, Hub);
    if (!user.ok()) return storageFailed(user.error());
    request.user = *user;
    if (match.route->access == Access::SignedIn && !request.user) return signInNeeded();
    // A game named in the path must be one of the catalog's, or nothing is stored under it.
    if (match.route->pattern.contains("{game}") && !Hub.catalog.find(request.params.first()))
        return gameNotFound();
    return std::nullopt;
}

Admission Router::admit(HttpRequest& request) {
    // A database restarted since the last request is found again before this one needs it.
    Hub.storage.reconnectIfLost();
    request.peer = clientAddress(request.peer, request.headers, Hub.options.trustedProxies);
    const std::optional<HttpResponse> refusal = resolve(request);
    const qint64 limit = request.route ? request.route->bodyLimit : DefaultBodyLimit;
    // A switch that answers by itself stands in for the route, whatever the route would say.
    if (!refusal) return {limit, std::nullopt};
    if (!TestSwitches::answersItself(Switches.peek(request))) return {limit, refusal};
    request.route = nullptr; // resolved again if the switch does not answer after all
    return {limit, std::nullopt};
}

void Router::handle(HttpRequest request, Reply reply) {
    if (request.path.startsWith(TestSwitches::Prefix)) return call(request, std::move(reply));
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
            call(request, reply);
    };
    const int delay = fault.value("delay").toInt();
    if (delay > 0)
        QTimer::singleShot(delay, this, answer);
    else
        answer();
}

void Router::call(const HttpRequest& request, Reply reply) {
    // Without a route the head's refusal was set aside for a test switch that then did not
    // answer: resolve again for the answer.
    if (!request.route) {
        HttpRequest again = request;
        reply(resolve(again).value_or(HttpResponse::notFound()));
        return;
    }
    request.route->handler(Call{request, request.params, request.user}, std::move(reply));
}

} // namespace hub
