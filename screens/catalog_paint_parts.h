// The catalog painter's pieces, one file each: the frame with header, strip and footer; the
// details panel; the overlays. Private to the painter.
#pragma once

#include "screens/catalog_painter.h"

namespace VLTCatalogPaint {

// In place of the strip and the details when no game is shown: what happened and what to do.
void emptyState(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits);
void details(QPainter& painter, const VLTCatalogScene& scene, const VLTGame& game, VLTCatalogHits& hits);
void overlay(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits);
// A picture cropped to fill `rect` (centred, keeping its aspect ratio), with rounded corners.
void cover(QPainter& painter, const QImage& image, const QRectF& rect, qreal radius);
// What stands in for a picture that is missing or still on its way: the game's title on a calm
// gradient, with the console's mark, `titleSize` units high.
void placeholder(QPainter& painter, const QRectF& rect, qreal radius, const QString& title, qreal titleSize);
// A rounded rectangle filled with `color`, optionally outlined.
void roundedBox(QPainter& painter, const QRectF& rect, qreal radius, QColor color, bool outline = false);

} // namespace VLTCatalogPaint
