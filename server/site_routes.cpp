#include "server/site_routes.h"

#include "server/game_page.h"
#include "server/hub_context.h"
#include "server/static_files.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace hub {

namespace {

HttpResponse redirect(const HttpRequest& request) {
    HttpResponse response = HttpResponse::empty(301);
    response.setHeader("Location",
                       request.rawPath + '/' + (request.query.isEmpty() ? "" : "?" + request.query));
    return response;
}

// A page made from the catalog.
HttpResponse page(const HttpRequest& request, const QByteArray& html) {
    HttpResponse response = HttpResponse::text(200, "text/html; charset=utf-8", html);
    response.headOnly = request.method == "HEAD";
    // Only the site's own pictures and the page's own style: a catalog text can never run code.
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'");
    response.setHeader("Cache-Control", "no-cache");
    return response;
}

} // namespace

void SiteRoutes::addRoutes(RouteTable& routes) {
    for (const QByteArray method : {"GET", "HEAD"}) {
        routes.add(
            {method, QString(Prefix) + "*", Access::Anyone, RouteTable::answering([this](const Call& call) {
                 return handle(call.request, call.params.last());
             })});
        // The site's root without its final "/", and the hub's own root, lead to the site.
        for (const char* root : {"/", "/veltrano"})
            routes.add({method, root, Access::Anyone, RouteTable::answering([](const Call&) {
                            HttpResponse response = HttpResponse::empty(301);
                            response.setHeader("Location", Prefix);
                            return response;
                        })});
    }
}

HttpResponse SiteRoutes::handle(const HttpRequest& request, const QString& path) {
    if (std::optional<HttpResponse> page = generated(request, path)) return std::move(*page);
    const std::optional<QString> found = resolveInside(Hub.options.siteDir, path);
    if (!found) return HttpResponse::notFound();
    if (!QFileInfo(*found).isDir()) return serveFile(request, *found, contentTypeFor(*found));
    if (!path.isEmpty() && !path.endsWith('/')) return redirect(request);
    const QString index = *found + "/index.html";
    return QFileInfo(index).isFile() ? serveFile(request, index, contentTypeFor(index))
                                     : HttpResponse::notFound();
}

// The pages the hub makes itself: the front page (unless the site has one), each game's page and
// the phone page.
std::optional<HttpResponse> SiteRoutes::generated(const HttpRequest& request, const QString& path) {
    static const QRegularExpression gamePath(
        QRegularExpression::anchoredPattern("games/([^/]+)(/|/index\\.html)?"));
    if (path == "pad") return redirect(request);
    if (path == "pad/" || path == "pad/index.html") {
        if (!QFileInfo(Hub.options.padPage).isFile()) return HttpResponse::notFound();
        HttpResponse response = serveFile(request, Hub.options.padPage, "text/html; charset=utf-8");
        response.setHeader("Cache-Control", "no-cache");
        return response;
    }
    if ((path.isEmpty() || path == "index.html") && !QFileInfo::exists(Hub.options.siteDir + "/index.html"))
        return page(request, catalogPage(Hub.catalog.games(), Prefix));
    const QRegularExpressionMatch match = gamePath.match(path);
    if (!match.hasMatch()) return std::nullopt;
    // The catalog holds only identifiers that pass the shared rule, so this finds nothing else.
    const CatalogGame* game = Hub.catalog.find(match.captured(1));
    if (!game) return std::nullopt;
    if (match.captured(2).isEmpty()) return redirect(request);
    return page(request, gamePage(*game, Prefix));
}

} // namespace hub
