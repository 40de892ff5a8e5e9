// The read-only web page of one catalog game, made from its catalog record.
#pragma once

#include "catalog.h"

#include <QByteArray>

namespace hub {

// `siteBase` is the site's path ("/veltrano/"): catalog paths are relative to it.
QByteArray gamePage(const CatalogGame& game, const QString& siteBase);

} // namespace hub
