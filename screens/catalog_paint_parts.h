// The catalog painter's pieces, one file each: the frame with header, strip and footer; the
// details panel; the overlays. Private to the painter.
#pragma once

#include "screens/catalog_painter.h"

namespace VLTCatalogPaint {

void details(QPainter& painter, const VLTCatalogScene& scene, const VLTGame& game, VLTCatalogHits& hits);
void overlay(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits);
// A picture cropped to fill `rect` (centred, keeping its aspect ratio), with rounded corners.
void cover(QPainter& painter, const QImage& image, const QRectF& rect, qreal radius);
// A rounded rectangle filled with `color`, optionally outlined.
void roundedBox(QPainter& painter, const QRectF& rect, qreal radius, QColor color, bool outline = false);

} // namespace VLTCatalogPaint
