#include "server/card_routes.h"

#include "contract/cards.h"
#include "server/card_body.h"
#include "server/hub_answers.h"
#include "server/hub_context.h"

#include <QCryptographicHash>

namespace hub {

void CardRoutes::addRoutes(RouteTable& routes) {
    const QString path = QString(Prefix) + "{game}";
    auto to = [this](HttpResponse (CardRoutes::*method)(const Call&)) {
        return RouteTable::answering([this, method](const Call& call) { return (this->*method)(call); });
    };
    routes.add({"GET", path, Access::SignedIn, to(&CardRoutes::get)});
    routes.add({"PUT", path, Access::SignedIn, to(&CardRoutes::put), maxCardUpload()});
    routes.add({"DELETE", path, Access::SignedIn, to(&CardRoutes::remove)});
}

HttpResponse CardRoutes::get(const Call& call) {
    const Stored<std::optional<StoredCard>> card = Hub.storage.card(call.user->id, call.params.first());
    if (!card.ok()) return storageFailed(card.error());
    if (!*card) return HttpResponse::error(404, "there is no card for this game");
    // The application inflates the body itself: no Content-Encoding, or a client library would
    // inflate it first.
    HttpResponse response = HttpResponse::text(200, "application/gzip", (*card)->body);
    response.setHeader(contract::CardShaHeader, (*card)->sha.toLatin1());
    response.setHeader(contract::CardUpdatedHeader, (*card)->updated);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

HttpResponse CardRoutes::put(const Call& call) {
    const QByteArray sha = call.request.header(contract::CardShaHeader);
    const QByteArray updated = call.request.header(contract::CardUpdatedHeader);
    if (!validCardStamp(updated))
        return HttpResponse::error(400, "the card's time stamp must be printable text without spaces");
    const std::optional<QByteArray> card = inflateCard(call.request.body);
    if (!card) return HttpResponse::error(400, "this is not a gzip-compressed memory card");
    const QByteArray digest = QCryptographicHash::hash(*card, QCryptographicHash::Sha256).toHex();
    if (sha != digest) return HttpResponse::error(400, "the card does not match its digest");
    const Stored<Done> stored = Hub.storage.putCard(
        call.user->id, call.params.first(), {call.request.body, QString::fromLatin1(digest), updated});
    return stored.ok() ? HttpResponse::json(200, {}) : storageFailed(stored.error());
}

HttpResponse CardRoutes::remove(const Call& call) {
    const Stored<Done> removed = Hub.storage.deleteCard(call.user->id, call.params.first());
    return removed.ok() ? HttpResponse::json(200, {}) : storageFailed(removed.error());
}

} // namespace hub
