#include "server/card_routes.h"

#include "contract/cards.h"
#include "server/api_routes.h"
#include "server/card_body.h"
#include "server/hub_context.h"

#include <QCryptographicHash>
#include <functional>

namespace hub {

namespace {

using Expectation = Storage::CardExpectation;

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

// What the request's preconditions expect to find stored, or nothing when they already fail
// against `stored` (the card's digest, empty when there is none). The one usual form of each
// header (one digest to replace, or "*" for no card) becomes a check inside the write itself.
std::optional<Expectation> expectation(const HttpRequest& request, const std::function<QString()>& stored) {
    const QList<QByteArray> match = entityTags(request.header("if-match"));
    const QList<QByteArray> noneMatch = entityTags(request.header("if-none-match"));
    if (!match.isEmpty()) {
        if (match.size() == 1 && match[0] != "*") return Expectation{Expectation::Kind::Digest, match[0]};
        const QString digest = stored();
        if (digest.isEmpty() || (!match.contains("*") && !match.contains(digest.toLatin1())))
            return std::nullopt;
        return Expectation{Expectation::Kind::Digest, digest};
    }
    if (noneMatch.contains("*")) return Expectation{Expectation::Kind::None, {}};
    if (!noneMatch.isEmpty()) {
        const QString digest = stored();
        if (!digest.isEmpty() && noneMatch.contains(digest.toLatin1())) return std::nullopt;
        // Another card (or none) may stand in for the one named: as good as a card it was told of.
        return digest.isEmpty() ? Expectation{Expectation::Kind::None, {}}
                                : Expectation{Expectation::Kind::Digest, digest};
    }
    return Expectation{};
}

// The stored card's digest, looked up only when a precondition needs it.
std::function<QString()> storedDigest(Storage& storage, const QString& userId, const QString& gameId) {
    return [&storage, userId, gameId] {
        const std::optional<StoredCard> card = storage.card(userId, gameId);
        return card ? card->sha : QString();
    };
}

HttpResponse preconditionFailed() {
    return HttpResponse::error(412, "the stored card is not the one this request expects");
}

HttpResponse written(Storage::CardWrite write) {
    switch (write) {
    case Storage::CardWrite::Done: return HttpResponse::json(200, {});
    case Storage::CardWrite::PreconditionFailed: return preconditionFailed();
    case Storage::CardWrite::Failed: break;
    }
    return storageFailed();
}

} // namespace

HttpResponse CardRoutes::handle(const HttpRequest& request, const QString& gameId) {
    if (!validGameId(gameId)) return HttpResponse::error(404, "there is no such request");
    const std::optional<User> user = signedInUser(request, Hub);
    if (!user) return signInNeeded();
    if (request.method == "PUT") return put(request, user->id, gameId);
    if (request.method == "DELETE") {
        const std::optional<Expectation> expected =
            expectation(request, storedDigest(Hub.storage, user->id, gameId));
        if (!expected) return preconditionFailed();
        return written(Hub.storage.deleteCard(user->id, gameId, *expected));
    }
    if (request.method != "GET") return HttpResponse::error(405, "there is no such request");
    const std::optional<StoredCard> card = Hub.storage.card(user->id, gameId);
    if (!card) return HttpResponse::error(404, "there is no card for this game");
    // The application inflates the body itself: no Content-Encoding, or a client library would
    // inflate it first.
    HttpResponse response = HttpResponse::text(200, "application/gzip", card->body);
    response.setHeader(contract::CardShaHeader, card->sha.toLatin1());
    response.setHeader(contract::CardUpdatedHeader, card->updated);
    // The digest is the card's entity tag: a client sends it back in If-Match to replace only
    // this card.
    response.setHeader("ETag", '"' + card->sha.toLatin1() + '"');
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
    const std::optional<Expectation> expected =
        expectation(request, storedDigest(Hub.storage, userId, gameId));
    // A client that saw another card than the one stored now would overwrite progress it never
    // saw: nothing is stored, and it is told so.
    if (!expected) return preconditionFailed();
    const Storage::CardWrite write =
        Hub.storage.putCard(userId, gameId, {request.body, QString::fromLatin1(digest), updated}, *expected);
    if (write != Storage::CardWrite::Done) return written(write);
    HttpResponse response = HttpResponse::json(200, {});
    response.setHeader("ETag", '"' + digest + '"');
    return response;
}

} // namespace hub
