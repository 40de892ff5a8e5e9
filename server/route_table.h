// The hub's routes as one table: method, path pattern, whether a signed-in player is needed, and
// the handler. Every area (site, identity, API, cards, relay, test switches) adds its rows; the
// router matches a request's head against the table before its body is read, resolves the player
// once, and calls the handler with both.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "server/user.h"

#include <QByteArrayList>
#include <QStringList>
#include <functional>
#include <optional>

namespace hub {

enum class Access {
    Anyone,   // the Authorization header is not looked at
    Optional, // a valid token names the player; a missing or bad one counts as none
    SignedIn, // without a valid token the answer is 401 and the handler is not called
};

// What a handler is given: the request, the pattern's `{...}` parts in order (and what a final
// `*` matched, last), and the player the request's token names.
struct Call {
    const HttpRequest& request;
    QStringList params;
    std::optional<User> user;
};

using Handler = std::function<void(const Call&, Reply)>;

struct Route {
    QByteArray method;
    // Segments separated by "/": literal text, `{name}` for one non-empty segment, or a final `*`
    // for the rest of the path (possibly empty).
    QString pattern;
    Access access = Access::Anyone;
    Handler handler;
    // The largest body this route takes.
    qint64 bodyLimit = 64 * 1024;
};

class RouteTable {
  public:
    void add(Route route);

    struct Match {
        const Route* route = nullptr; // none: see `allowed`
        QStringList params;
        // When no route matched: the methods that the path has (empty: the path is unknown).
        QByteArrayList allowed;
    };
    Match match(const QByteArray& method, const QString& path) const;

    // For a handler that answers at once.
    template <class Function> static Handler answering(Function function) {
        return [function](const Call& call, Reply reply) { reply(function(call)); };
    }

  private:
    QList<Route> Routes;
};

// The 405 of a known path asked with a method it does not have.
HttpResponse methodNotAllowed(const QByteArrayList& allowed);

} // namespace hub
