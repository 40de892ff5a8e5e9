/*
 * Keeps routes in the order they were added and finds the first one whose pattern and method fit a
 * request. When only other methods fit the path, it gathers those methods for a 405 Allow header.
 */
#include "server/route_table.h"

namespace hub {

namespace {

// Matches `path` against `pattern`; the captured parts go to `params`.
bool matches(QStringView pattern, QStringView path, QStringList& params) {
    // Cleared on entry because match reuses one list for every route it tries.
    params.clear();
    const QList<QStringView> want = pattern.split(u'/');
    const QList<QStringView> have = path.split(u'/');
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QStringView segment = want[i];
        if (i >= have.size()) return false;
        if (segment == u"*" && i == want.size() - 1) {
            // The rest of the path, its slashes included.
            qsizetype offset = 0;
            for (qsizetype j = 0; j < i; ++j)
                offset += have[j].size() + 1;
            params.append(path.mid(offset).toString());
            return true;
        }
        if (segment.startsWith(u'{') && segment.endsWith(u'}')) {
            if (have[i].isEmpty()) return false;
            params.append(have[i].toString());
        } else if (segment != have[i]) {
            return false;
        }
    }
    // Without a final star, extra path segments mean no match.
    return want.size() == have.size();
}

} // namespace

void RouteTable::add(Route route) {
    Routes.append(std::move(route));
}

RouteTable::Match RouteTable::match(const QByteArray& method, const QString& path) const {
    Match found;
    QStringList params;
    for (const Route& route : Routes) {
        if (!matches(route.pattern, path, params)) continue;
        // The first route with the same path and method wins, and later ones are never reached.
        if (route.method == method) {
            found.route = &route;
            found.params = params;
            found.allowed.clear();
            return found;
        }
        if (!found.allowed.contains(route.method)) found.allowed.append(route.method);
    }
    return found;
}

HttpResponse methodNotAllowed(const QByteArrayList& allowed) {
    HttpResponse response = HttpResponse::error(405, "this request is not allowed here");
    response.setHeader("Allow", allowed.join(", "));
    return response;
}

} // namespace hub
