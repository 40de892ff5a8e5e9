/*
 * Keeps a hub's test fault switches and its log of received requests, in memory only. A POST to
 * the faults route reaches setFault, which appends a switch. peek and take find the newest switch
 * matching a request; take also logs the request and uses up one of the switch's times.
 * answersItself, cannedAnswer and addHeaders turn a switch's fault object into a reply. When built
 * disabled, peek and take return empty objects and no routes are added.
 */
#include "server/test_switches.h"

#include "server/request_body.h"

#include <QJsonDocument>

namespace hub {

namespace {

// The log keeps the latest requests only, so a long test run cannot grow it without end.
constexpr qsizetype LogLimit = 10'000;

} // namespace

// Searching from the end lets a later setFault override an earlier one. A prefix switch for
// "/api/" matches "/api/x"; an exact one matches only its own path. Answers -1 when none match.
int TestSwitches::find(const HttpRequest& request) const {
    // The latest switch set for a route wins.
    for (qsizetype i = Switches.size() - 1; i >= 0; --i) {
        const Switch& entry = Switches[i];
        const bool pathMatches =
            entry.prefix ? request.path.startsWith(entry.path) : request.path == entry.path;
        if (pathMatches && (entry.method.isEmpty() || entry.method == request.method))
            return static_cast<int>(i);
    }
    return -1;
}

QJsonObject TestSwitches::peek(const HttpRequest& request) const {
    if (!Enabled) return {};
    const int index = find(request);
    return index < 0 ? QJsonObject() : Switches[index].fault;
}

QJsonObject TestSwitches::take(const HttpRequest& request) {
    if (!Enabled) return {};
    QJsonObject headers;
    for (const auto& [name, value] : request.headers)
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    Log.append(QJsonObject{{"method", QString::fromLatin1(request.method)},
                           {"path", request.path},
                           {"query", QString::fromUtf8(request.query)},
                           {"headers", headers}});
    // Each call appends one entry, so dropping one keeps the log at the limit.
    if (Log.size() > LogLimit) Log.removeFirst();
    const int index = find(request);
    if (index < 0) return {};
    Switch& entry = Switches[index];
    const QJsonObject fault = entry.fault;
    // A remaining of -1 (no "times"), or of 0, never counts down. With times 2, the second take
    // brings it to 0 and removes the switch, yet still returns its fault; the copy above is taken
    // because `entry` points into the list.
    if (entry.remaining > 0 && --entry.remaining == 0) Switches.removeAt(index);
    return fault;
}

// Two paths with two methods each, all handled by control; the routes admit anyone, and control
// turns away any peer not on loopback.
void TestSwitches::addRoutes(RouteTable& routes) {
    if (!Enabled) return;
    const QString prefix = Prefix;
    for (const char* method : {"POST", "DELETE"})
        routes.add({method, prefix + "faults", Access::Anyone,
                    RouteTable::answering([this](const Call& call) { return control(call); })});
    for (const char* method : {"GET", "DELETE"})
        routes.add({method, prefix + "requests", Access::Anyone,
                    RouteTable::answering([this](const Call& call) { return control(call); })});
}

HttpResponse TestSwitches::control(const Call& call) {
    const HttpRequest& request = call.request;
    if (!request.peer.isLoopback()) return HttpResponse::notFound();
    const bool faults = request.path.endsWith("/faults");
    if (faults && request.method == "POST") return setFault(request);
    // DELETE on the faults path clears every switch; on the requests path, GET returns the log and
    // any other method empties it.
    if (faults) {
        Switches.clear();
        return HttpResponse::json(200, {});
    }
    if (request.method == "GET")
        return HttpResponse::text(200, "application/json", QJsonDocument(Log).toJson(QJsonDocument::Compact));
    Log = QJsonArray();
    return HttpResponse::json(200, {});
}

// {"route": "[METHOD ]/path[*]", "fault": {...}}: a final "*" matches every path that begins so.
HttpResponse TestSwitches::setFault(const HttpRequest& request) {
    const QJsonObject body = parseJsonObject(request.body).value_or(QJsonObject());
    QString route = body.value("route").toString();
    Switch entry;
    const qsizetype space = route.indexOf(' ');
    if (space > 0) {
        entry.method = route.left(space).toLatin1();
        route = route.mid(space + 1);
    }
    entry.prefix = route.endsWith('*');
    entry.path = entry.prefix ? route.chopped(1) : route;
    entry.fault = body.value("fault").toObject();
    entry.remaining = entry.fault.value("times").toInt(-1);
    if (!entry.path.startsWith('/')) return HttpResponse::error(400, "a route is a path beginning with /");
    Switches.append(entry);
    return HttpResponse::json(200, {});
}

bool TestSwitches::answersItself(const QJsonObject& fault) {
    return fault.contains("status") || fault.contains("body") || fault.value("drop").toBool();
}

HttpResponse TestSwitches::cannedAnswer(const QJsonObject& fault) {
    HttpResponse response;
    response.drop = fault.value("drop").toBool();
    // A body without a status answers 200; a string body is sent as is, with no Content-Type set
    // here.
    response.status = fault.value("status").toInt(200);
    const QJsonValue body = fault.value("body");
    if (body.isString())
        response.body = body.toString().toUtf8();
    else if (body.isObject() || body.isArray()) {
        response.body = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        response.setHeader("Content-Type", "application/json");
    }
    // The router adds the switch's headers to every answer, this one included.
    return response;
}

void TestSwitches::addHeaders(const QJsonObject& fault, HttpResponse& response) {
    const QJsonObject headers = fault.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        response.setHeader(it.key().toLatin1(), it.value().toString().toUtf8());
}

} // namespace hub
