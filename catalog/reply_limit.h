// Every answer the application reads from a server has a size it cannot sensibly pass: a catalog,
// a picture, an API answer, a card. A reply limited here is aborted as soon as it is known to be
// larger (an announced length above the limit, or more bytes than that arriving), and neither Qt
// nor the application ever holds much more than the limit of it, so a hostile or broken server
// cannot make the application grow with what it sends.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

namespace VLTReadLimit {

constexpr qint64 Catalog = 16 << 20;            // thousands of games with all their texts
constexpr qint64 Picture = 8 << 20;             // as much as a package's own pictures may hold
constexpr qint64 ApiAnswer = 4 << 20;           // the ratings of every game is the largest
constexpr qint64 IdentityAnswer = 64 << 10;     // tokens and a profile
constexpr qint64 Card = (8 << 20) + (64 << 10); // the largest card, compressed, with room for gzip's framing

// Limits the reply to `limit` bytes of body. Call right after the request is sent. From then on
// the body is read with Body, not from the reply.
void Apply(QNetworkReply* reply, qint64 limit);
// The whole body received, empty when it passed the limit. Call once the reply has finished.
QByteArray Body(QNetworkReply* reply);
// True when the reply ended because its answer passed the limit.
bool Exceeded(const QNetworkReply* reply);

} // namespace VLTReadLimit
