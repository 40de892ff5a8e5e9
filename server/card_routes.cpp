#include "server/card_routes.h"

#include "contract/cards.h"
#include "server/api_routes.h"
#include "server/card_body.h"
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
// every write goes through, as it always did. The hub's storage is used from its one event-loop
// thread, so nothing changes the card between this check and the write that follows it.
bool preconditionsHold(const HttpRequest& request, const std::optional<StoredCard>& stored) {
    const QByteArray digest = stored ? stored->sha.toLatin1() : QByteArray();
    const QList<QByteArray> match = entityTags(request.header("if-match"));
    if (!match.isEmpty() && (!stored || (!match.contains("*") && !match.contains(digest)))) return false;
    const QList<QByteArray> noneMatch = entityTags(request.header("if-none-match"));
    return !stored || !(noneMatch.contains("*") || noneMatch.contains(digest));
}

HttpResponse preconditionFailed() {
    return HttpResponse::error(412, "the stored card is not the one this request expects");
}

QByteArray entityTag(const QString& digest) {
    return '"' + digest.toLatin1() + '"';
}

} // namespace

HttpResponse CardRoutes::handle(const HttpRequest& request, const QString& gameId) {
    if (!validGameId(gameId)) return HttpResponse::error(404, "there is no such request");
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (request.method == "PUT") return put(request, user->id, gameId);
    if (request.method == "DELETE") {
        if (!preconditionsHold(request, Hub.storage.card(user->id, gameId))) return preconditionFailed();
        return Hub.storage.deleteCard(user->id, gameId) ? HttpResponse::json(200, {}) : storageFailed();
    }
    if (request.method != "GET") return HttpResponse::error(405, "there is no such request");
    const std::optional<StoredCard> card = Hub.storage.card(user->id, gameId);
    if (!card) return HttpResponse::error(404, "there is no card for this game");
    // The application inflates the body itself: no Content-Encoding, or a client library would
    // inflate it first.
    HttpResponse response = HttpResponse::text(200, "application/gzip", card->body);
    response.setHeader(contract::CardShaHeader, card->sha.toLatin1());
    response.setHeader(contract::CardUpdatedHeader, card->updated);
    // The digest is the card's entity tag, which a client sends back in If-Match.
    response.setHeader("ETag", entityTag(card->sha));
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
    // A client that saw another card than the one stored now would overwrite progress it never
    // saw: nothing is stored, and it is told so.
    if (!preconditionsHold(request, Hub.storage.card(userId, gameId))) return preconditionFailed();
    if (!Hub.storage.putCard(userId, gameId, {request.body, QString::fromLatin1(digest), updated}))
        return storageFailed();
    HttpResponse response = HttpResponse::json(200, {});
    response.setHeader("ETag", entityTag(QString::fromLatin1(digest)));
    return response;
}

} // namespace hub
