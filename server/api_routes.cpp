/*
 * Serves the application's API. addRoutes binds each method and path to a handler with the access
 * it needs. Each handler reads the call's JSON body, validates it and answers from the hub's
 * storage and catalog, turning storage failures into storageFailed answers. Event posts are
 * throttled per client address, and a timer started in the constructor deletes old events every
 * hour, after a first pruning at once.
 */
#include "server/api_routes.h"

#include "contract/game_id.h"
#include "contract/reports.h"
#include "server/hub_answers.h"
#include "server/hub_context.h"
#include "server/request_body.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace hub {

namespace {

// 3600 × 1000 ms is one hour between prunings.
constexpr int PruneMilliseconds = 3600 * 1000;

// The JSON a client gets for one game: average, count and the "mine" value from the summary.
QJsonObject ratingObject(const RatingSummary& summary) {
    return {{"rating", summary.average}, {"ratings", summary.count}, {"mine", summary.mine}};
}

// A short word of lower-case letters, digits and "_" (event types, platforms).
bool validWord(const QString& text) {
    // Anchored, so the whole text must match: "boot_1" passes, while "Boot", an empty text or 33
    // characters fail.
    static const QRegularExpression word(QRegularExpression::anchoredPattern("[a-z0-9_]{1,32}"));
    return word.match(text).hasMatch();
}

// Write handlers answer 200 with an empty object on success, else the storage's failure.
HttpResponse done(const Stored<Done>& stored) {
    return stored.ok() ? HttpResponse::json(200, {}) : storageFailed(stored.error());
}

} // namespace

ApiRoutes::ApiRoutes(HubContext& hub) : Hub(hub), Events(EventsPerMinute, 60) {
    Pruning.setInterval(PruneMilliseconds);
    QObject::connect(&Pruning, &QTimer::timeout, [this] { pruneEvents(); });
    Pruning.start();
    // Pruning once here removes expired events without waiting for the first hour.
    pruneEvents();
}

void ApiRoutes::addRoutes(RouteTable& routes) {
    const QString api = Prefix;
    // Wraps a member handler in a callable that captures this, so ApiRoutes must outlive the
    // routes that call it.
    auto to = [this](HttpResponse (ApiRoutes::*method)(const Call&)) {
        return RouteTable::answering([this, method](const Call& call) { return (this->*method)(call); });
    };
    routes.add({"GET", api + "games", Access::Optional, to(&ApiRoutes::games)});
    routes.add({"PUT", api + "games/{game}/rating", Access::SignedIn, to(&ApiRoutes::rate)});
    routes.add({"POST", api + "games/{game}/report", Access::SignedIn, to(&ApiRoutes::report)});
    routes.add({"DELETE", api + "account", Access::SignedIn, to(&ApiRoutes::deleteAccount)});
    routes.add({"POST", api + "events", Access::Anyone, to(&ApiRoutes::event)});
}

HttpResponse ApiRoutes::games(const Call& call) {
    // Signed out, or with a token that no longer works, the list still comes: without "mine".
    const auto summaries = Hub.storage.ratings(call.user ? call.user->id : QString());
    if (!summaries.ok()) return storageFailed(summaries.error());
    QJsonObject games;
    // Every catalog game gets an entry, rated or not; ratings of games no longer in the catalog
    // are left out.
    for (const CatalogGame& game : Hub.catalog.games())
        games.insert(game.id, ratingObject(summaries->value(game.id)));
    return HttpResponse::json(200, {{"games", games}});
}

HttpResponse ApiRoutes::rate(const Call& call) {
    const QString& gameId = call.params.first();
    const QJsonValue stars = parseJsonObject(call.request.body).value_or(QJsonObject()).value("stars");
    const double value = stars.toDouble();
    // JSON numbers arrive as doubles: 4 passes, 4.5 fails the floor test, "4" as a string fails
    // isDouble, and a missing field is undefined and fails too.
    if (!stars.isDouble() || value < 1 || value > 5 || value != std::floor(value))
        return HttpResponse::error(400, "the stars must be a whole number from 1 to 5");
    const Stored<Done> stored = Hub.storage.setRating(call.user->id, gameId, static_cast<int>(value));
    if (!stored.ok()) return storageFailed(stored.error());
    // The summary is read back after the write, so the answer's average and count include this
    // vote.
    const Stored<RatingSummary> summary = Hub.storage.rating(gameId, call.user->id);
    return summary.ok() ? HttpResponse::json(200, ratingObject(*summary)) : storageFailed(summary.error());
}

HttpResponse ApiRoutes::report(const Call& call) {
    const QJsonObject body = parseJsonObject(call.request.body).value_or(QJsonObject());
    const QString reason = body.value("reason").toString();
    if (!contract::IsReportReason(reason.toStdString()))
        return HttpResponse::error(400, "this reason for a report is not known");
    // The comment is optional: a report without one is taken as it always was.
    const QJsonValue given = body.value("comment");
    // A missing or null comment means none; any other type, such as a number, is refused rather
    // than turned into text.
    if (!given.isUndefined() && !given.isNull() && !given.isString())
        return HttpResponse::error(400, "the comment of a report must be a text");
    const QString comment = given.toString().trimmed();
    // Trimmed before counting, so surrounding spaces do not use up the limit, which is counted in
    // UTF-16 units.
    if (comment.size() > contract::ReportCommentLimit)
        return HttpResponse::error(
            400, QString("the comment can have at most %1 characters").arg(contract::ReportCommentLimit));
    return done(Hub.storage.addReport(call.user->id, call.params.first(), reason, comment));
}

HttpResponse ApiRoutes::deleteAccount(const Call& call) {
    return done(Hub.storage.deleteUser(call.user->id));
}

HttpResponse ApiRoutes::event(const Call& call) {
    const QJsonObject body = parseJsonObject(call.request.body).value_or(QJsonObject());
    const QString type = body.value("type").toString();
    const QString game = body.value("game").toString();
    const QString platform = body.value("platform").toString();
    // Form, then catalog, then throttle: malformed events and events for unknown games are refused
    // before they use up the address's allowance.
    if (!validWord(type) || !contract::IsGameId(game.toStdString()) || !validWord(platform))
        return HttpResponse::error(400, "an event needs a type, a game and a platform");
    if (!Hub.catalog.find(game)) return gameNotFound();
    // The throttle is keyed by the peer's address text, so all clients behind one address share
    // one allowance.
    const QString address = call.request.peer.toString();
    if (!Events.take(address)) return tooManyRequests(Events.retryAfter(address));
    return done(Hub.storage.addEvent(type, game, platform));
}

void ApiRoutes::pruneEvents() {
    // The cutoff in epoch seconds: with EventDays at 90, it is now minus 7,776,000 seconds.
    Hub.storage.pruneEvents(QDateTime::currentSecsSinceEpoch() - EventDays * 24 * 3600);
}

} // namespace hub
