#include "server/api_routes.h"

#include "contract/game_id.h"
#include "contract/reports.h"
#include "server/hub_context.h"
#include "server/request_body.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace hub {

namespace {

QJsonObject ratingObject(const RatingSummary& summary) {
    return {{"rating", summary.average}, {"ratings", summary.count}, {"mine", summary.mine}};
}

// A short word of lower-case letters, digits and "_" (event types, platforms).
bool validWord(const QString& text) {
    static const QRegularExpression word(QRegularExpression::anchoredPattern("[a-z0-9_]{1,32}"));
    return word.match(text).hasMatch();
}

} // namespace

HttpResponse signInNeeded() {
    return HttpResponse::error(401, "your session expired, please sign in again");
}
HttpResponse gameNotFound() {
    return HttpResponse::error(404, "this game is not in the catalog any more");
}
HttpResponse storageFailed() {
    return HttpResponse::error(500, "the server could not do it, please try later");
}

bool validGameId(const QString& id) {
    return contract::IsGameId(id.toStdString());
}

HttpResponse ApiRoutes::handle(const HttpRequest& request, const QString& path) {
    const QStringList parts = path.split('/');
    const QByteArray& method = request.method;
    if (path == "games" && method == "GET") return games(request);
    if (path == "account" && method == "DELETE") return deleteAccount(request);
    if (path == "events" && method == "POST") return event(request);
    if (parts.size() == 3 && parts[0] == "games" && parts[2] == "rating" && method == "PUT")
        return rate(request, parts[1]);
    if (parts.size() == 3 && parts[0] == "games" && parts[2] == "report" && method == "POST")
        return report(request, parts[1]);
    return HttpResponse::error(404, "there is no such request");
}

HttpResponse ApiRoutes::games(const HttpRequest& request) {
    // Signed out, or with a token that no longer works, the list still comes: without "mine".
    const std::optional<User> user = signedInUser(request, Hub);
    const QHash<QString, RatingSummary> summaries = Hub.storage.ratings(user ? user->id : QString());
    QJsonObject games;
    for (const CatalogGame& game : Hub.catalog.games())
        games.insert(game.id, ratingObject(summaries.value(game.id)));
    return HttpResponse::json(200, {{"games", games}});
}

HttpResponse ApiRoutes::rate(const HttpRequest& request, const QString& gameId) {
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (!Hub.catalog.find(gameId)) return gameNotFound();
    const QJsonValue stars = parseJsonObject(request.body).value_or(QJsonObject()).value("stars");
    const double value = stars.toDouble();
    if (!stars.isDouble() || value < 1 || value > 5 || value != std::floor(value))
        return HttpResponse::error(400, "the stars must be a whole number from 1 to 5");
    if (!Hub.storage.setRating(user->id, gameId, static_cast<int>(value))) return storageFailed();
    return HttpResponse::json(200, ratingObject(Hub.storage.rating(gameId, user->id)));
}

HttpResponse ApiRoutes::report(const HttpRequest& request, const QString& gameId) {
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (!Hub.catalog.find(gameId)) return gameNotFound();
    const QString reason = parseJsonObject(request.body).value_or(QJsonObject()).value("reason").toString();
    if (!contract::IsReportReason(reason.toStdString()))
        return HttpResponse::error(400, "this reason for a report is not known");
    if (!Hub.storage.addReport(user->id, gameId, reason)) return storageFailed();
    return HttpResponse::json(200, {});
}

HttpResponse ApiRoutes::deleteAccount(const HttpRequest& request) {
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (!Hub.storage.deleteUser(user->id)) return storageFailed();
    return HttpResponse::json(200, {});
}

HttpResponse ApiRoutes::event(const HttpRequest& request) {
    const QJsonObject body = parseJsonObject(request.body).value_or(QJsonObject());
    const QString type = body.value("type").toString();
    const QString game = body.value("game").toString();
    const QString platform = body.value("platform").toString();
    if (!validWord(type) || !validGameId(game) || !validWord(platform))
        return HttpResponse::error(400, "an event needs a type, a game and a platform");
    if (!Hub.storage.addEvent(type, game, platform)) return storageFailed();
    return HttpResponse::json(200, {});
}

} // namespace hub
