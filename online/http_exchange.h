// One HTTP exchange as the online services need it: the status, the body and a transport error
// kept apart, an idle time-out, no cache, and the answer delivered on the main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

struct VLTHttpAnswer {
    int status = 0; // the HTTP status, 0 when no response arrived
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Set when the exchange failed below HTTP: no connection, time-out, a body cut short.
    std::optional<QString> transportError;

    // The value of a response header, whatever its letter case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

namespace VLTHttp {

enum class Session {
    Shared,    // the main thread's long-lived session (API and card requests)
    Ephemeral, // a fresh session with no cookies or cache, discarded once the exchange ends
};

// A request for `address` with an idle time-out of `idleSeconds` that never answers from a cache.
QNetworkRequest Request(const QString& address, int idleSeconds);

// Sends `body` with `method`; `done` runs on the main thread with the answer. An answer whose body
// passes `limit` bytes (catalog/reply_limit.h) is not read further and fails as a transport
// error. Call on the main thread.
void Send(Session session, const QNetworkRequest& request, const QByteArray& method, const QByteArray& body,
          qint64 limit, std::function<void(const VLTHttpAnswer&)> done);

// Runs `work` on the main thread's event loop later (never inside the caller's stack).
void Post(std::function<void()> work);

// Runs `work` on a worker thread, then `then` on the main thread: for decompression, digests and
// file writes that must never hold up the user interface or a running game.
void Background(std::function<void()> work, std::function<void()> then);

} // namespace VLTHttp
