// The pages made from the catalog: one read-only page per game, and a front page listing them.
#pragma once

#include "server/catalog.h"

#include <QByteArray>

namespace hub {

// `siteBase` is the site's path ("/veltrano/"): catalog paths are relative to it.
QByteArray gamePage(const CatalogGame& game, const QString& siteBase);
// The site's front page when it has none of its own: every game with its cover, linking to its page.
QByteArray catalogPage(const QList<CatalogGame>& games, const QString& siteBase);

} // namespace hub
