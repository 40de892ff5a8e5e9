// Switches for the application's tests, off unless the hub runs with --test-faults: per route, a
// delay, a status, a dropped connection, a given body and headers, identity tokens with another
// issuer or audience, token answers without a refresh token; and a log of the requests received.
// Both are reached only from loopback, through /_hub/faults and /_hub/requests.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "server/route_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace hub {

class TestSwitches {
  public:
    static constexpr const char* Prefix = "/_hub/";

    explicit TestSwitches(bool enabled) : Enabled(enabled) {}

    // The switch for this request (empty when none), without using it up.
    QJsonObject peek(const HttpRequest& request) const;
    // Logs the request and returns its switch, using up one of the switch's `times`.
    QJsonObject take(const HttpRequest& request);
    // The control routes under /_hub/, when the switches are on; they answer loopback clients only.
    void addRoutes(RouteTable& routes);

    // A switch that answers by itself instead of the route: a status, a body or a drop.
    static bool answersItself(const QJsonObject& fault);
    static HttpResponse cannedAnswer(const QJsonObject& fault);
    static void addHeaders(const QJsonObject& fault, HttpResponse& response);

  private:
    struct Switch {
        QByteArray method; // empty: any
        QString path;
        bool prefix = false;
        QJsonObject fault;
        int remaining = -1; // -1: no limit
    };
    int find(const HttpRequest& request) const;
    HttpResponse setFault(const HttpRequest& request);
    HttpResponse control(const Call& call);

    const bool Enabled;
    QList<Switch> Switches;
    QJsonArray Log;
};

} // namespace hub
