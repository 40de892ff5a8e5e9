#include "server/card_routes.h"

#include "contract/cards.h"
#include "server/api_routes.h"
#include "server/card_body.h"
#include "server/hub_context.h"

#include <QCryptographicHash>

namespace hub {

HttpResponse CardRoutes::handle(const HttpRequest& request, const QString& gameId) {
    if (!validGameId(gameId)) return HttpResponse::error(404, "there is no such request");
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (request.method == "PUT") return put(request, user->id, gameId);
    if (request.method == "DELETE")
        return Hub.storage.deleteCard(user->id, gameId) ? HttpResponse::json(200, {}) : storageFailed();
    if (request.method != "GET") return HttpResponse::error(405, "there is no such request");
    const std::optional<StoredCard> card = Hub.storage.card(user->id, gameId);
    if (!card) return HttpResponse::error(404, "there is no card for this game");
    // The application inflates the body itself: no Content-Encoding, or a client library would
    // inflate it first.
    HttpResponse response = HttpResponse::text(200, "application/gzip", card->body);
    response.setHeader(contract::CardShaHeader, card->sha.toLatin1());
    response.setHeader(contract::CardUpdatedHeader, card->updated);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

HttpResponse CardRoutes::put(const HttpRequest& request, const QString& userId, const QString& gameId) {
    const QByteArray sha = request.header(contract::CardShaHeader);
    const QByteArray updated = request.header(contract::CardUpdatedHeader);
    if (!validCardStamp(updated))
        return HttpResponse::error(400, "the card's time stamp must be printable text without spaces");
    const std::optional<QByteArray> card = inflateCard(request.body);
    if (!card) return HttpResponse::error(400, "this is not a gzip-compressed memory card");
    const QByteArray digest = QCryptographicHash::hash(*card, QCryptographicHash::Sha256).toHex();
    if (sha != digest) return HttpResponse::error(400, "the card does not match its digest");
    if (!Hub.storage.putCard(userId, gameId, {request.body, QString::fromLatin1(digest), updated}))
        return storageFailed();
    return HttpResponse::json(200, {});
}

} // namespace hub
