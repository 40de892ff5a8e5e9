/*
 * Builds the game and catalog pages as HTML strings. Every catalog text goes through escapeHtml
 * and every file path through siteLink, and htmlPage then wraps the assembled body, which is
 * encoded as UTF-8.
 */
#include "server/game_page.h"

#include "server/html.h"

#include <QUrl>

namespace hub {

namespace {

// A catalog path as a link on the site. Catalog paths are relative, so an absolute address or a
// scheme ("javascript:") in the document cannot become one: it stays a path under the site.
QString siteLink(const QString& siteBase, const QString& path) {
    // Everything but "/" is percent-encoded, so ":" and spaces cannot survive: "shots/a b.png"
    // under "/site/" becomes "/site/shots/a%20b.png". The result is then escaped for the
    // attribute; siteBase itself is not encoded.
    return escapeHtml(siteBase + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

QString paragraph(const QString& heading, const QString& text) {
    // Empty text drops the heading too, so a game without a description or controls shows no empty
    // section.
    if (text.isEmpty()) return {};
    return "<h2>" + escapeHtml(heading) + "</h2><p>" + escapeHtml(text) + "</p>";
}

} // namespace

QByteArray gamePage(const CatalogGame& game, const QString& siteBase) {
    QStringList facts;
    // Genre, year and version appear in that order, each skipped when empty or zero. For example,
    // genre "Puzzle", year 1991 and no version give "Puzzle · 1991". Each fact is escaped before
    // the join.
    for (const QString& fact : {game.genre, game.year ? QString::number(game.year) : QString(),
                                game.version.isEmpty() ? QString() : "version " + game.version})
        if (!fact.isEmpty()) facts.append(escapeHtml(fact));
    QString body;
    if (!game.author.isEmpty()) body += "<p class=\"by\">by " + escapeHtml(game.author) + "</p>";
    if (!facts.isEmpty()) body += "<p class=\"facts\">" + facts.join(" · ") + "</p>";
    if (!game.cover.isEmpty())
        body += "<img class=\"cover\" src=\"" + siteLink(siteBase, game.cover) + "\" alt=\"Cover of " +
                escapeHtml(game.title) + "\">";
    body += paragraph("About", game.description) + paragraph("How to play", game.controls);
    if (!game.screenshots.isEmpty()) {
        body += "<h2>Screenshots</h2><div class=\"shots\">";
        for (const QString& shot : game.screenshots)
            body += "<img src=\"" + siteLink(siteBase, shot) + "\" alt=\"Screenshot of " +
                    escapeHtml(game.title) + "\" loading=\"lazy\">";
        body += "</div>";
    }
    // A game without a title is titled by its identifier; htmlPage escapes whichever is used.
    return htmlPage(game.title.isEmpty() ? game.id : game.title, body).toUtf8();
}

QByteArray catalogPage(const QList<CatalogGame>& games, const QString& siteBase) {
    QString body = "<div class=\"shots\">";
    for (const CatalogGame& game : games) {
        const QString title = escapeHtml(game.title.isEmpty() ? game.id : game.title);
        // Each tile links to the game's own page at games/<id>/ under the site.
        body += "<a href=\"" + siteLink(siteBase, "games/" + game.id + "/") + "\">";
        // The cover's alt text is empty because the heading inside the same link already names the
        // game.
        if (!game.cover.isEmpty()) body += "<img src=\"" + siteLink(siteBase, game.cover) + "\" alt=\"\">";
        body += "<h2>" + title + "</h2></a>";
    }
    return htmlPage("Games", body + "</div>").toUtf8();
}

} // namespace hub
