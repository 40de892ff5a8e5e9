#include "server/card_routes.h"

#include "contract/cards.h"
#include "server/card_body.h"
#include "server/hub_answers.h"
#include "server/hub_context.h"

#include <QCryptographicHash>

namespace hub {

namespace {

// The entity tags of an If-Match or If-None-Match value: "*" stays "*", quoted tags lose their
// quotes, weak tags keep their "W/" so that they never equal a card's digest.
QList<QByteArray> entityTags(const QByteArray& value) {
    QList<QByteArray> tags;
    for (QByteArray tag : value.split(',')) {
        tag = tag.trimmed();
        if (tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"')) tag = tag.mid(1, tag.size() - 2);
        if (!tag.isEmpty()) tags << tag;
    }
    return tags;
}

// Whether the request's If-Match and If-None-Match hold for the stored card (its digest, none when
// there is no card). A client sends the digest of the card it last saw, or "*" in If-None-Match
// when it saw none, so that it never replaces a card saved elsewhere since. Without either header
// every write goes through, as it always did. The check and the write that follows it hold a lock
// of the card (Storage::changeCardIf): another hub on the same database cannot write in between.
bool preconditionsHold(const HttpRequest& request, const std::optional<StoredCard>& stored) {
    const QByteArray digest = stored ? stored->sha.toLatin1() : QByteArray();
    const QList<QByteArray> match = entityTags(request.header("if-match"));
    if (!match.isEmpty() && (!stored || (!match.contains("*") && !match.contains(digest)))) return false;
    const QList<QByteArray> noneMatch = entityTags(request.header("if-none-match"));
    return !stored || !(noneMatch.contains("*") || noneMatch.contains(digest));
}

// Stores `replacement` (none: deletes) when the request's preconditions hold for the stored card:
// nothing when it did, else the answer to give (412 when another card than the one the client saw
// is stored, or the storage's failure).
std::optional<HttpResponse> changeCard(HubContext& hub, const Call& call,
                                       const std::optional<StoredCard>& replacement) {
    const Stored<bool> changed = hub.storage.changeCardIf(
        call.user->id, call.params.first(),
        [&](const std::optional<StoredCard>& stored) { return preconditionsHold(call.request, stored); },
        replacement);
    if (!changed.ok()) return storageFailed(changed.error());
    if (*changed) return std::nullopt;
    return HttpResponse::error(412, "the stored card is not the one this request expects");
}

QByteArray entityTag(const QString& digest) {
    return '"' + digest.toLatin1() + '"';
}

} // namespace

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
    // The digest is the card's entity tag, which a client sends back in If-Match.
    response.setHeader("ETag", entityTag((*card)->sha));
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
    // A client that saw another card than the one stored now would overwrite progress it never
    // saw: nothing is stored, and it is told so.
    if (auto failed =
            changeCard(Hub, call, StoredCard{call.request.body, QString::fromLatin1(digest), updated}))
        return *failed;
    HttpResponse response = HttpResponse::json(200, {});
    response.setHeader("ETag", entityTag(QString::fromLatin1(digest)));
    return response;
}

HttpResponse CardRoutes::remove(const Call& call) {
    if (auto failed = changeCard(Hub, call, std::nullopt)) return *failed;
    return HttpResponse::json(200, {});
}

} // namespace hub
