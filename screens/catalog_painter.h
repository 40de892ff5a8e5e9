// Draws the catalog screen on the canvas: header, card strip, details panel, footer and the open
// overlay, from the screen's state and what it knows about each game. Records where every control
// landed, for the mouse. The painter reads and never changes; the widget and the golden-picture
// tests feed it the same way.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "catalog/zip_info.h"
#include "screens/catalog_services.h"
#include "screens/catalog_state.h"
#include "screens/catalog_texts.h"

class QPainter;

// Everything a frame shows besides the state.
struct VLTCatalogScene {
    const VLTCatalogModel& model;
    const QList<VLTGame>& allGames;
    std::optional<QString> notice;
    QRgb noticeColor = 0;
    bool loading = false; // the current catalog is on its way
    std::optional<QJsonObject> profile;
    std::function<VLTGameStatus(const VLTGame&)> status;
    std::function<std::optional<VLTRating>(const VLTGame&)> rating;
    // What the installed package says about itself; null while unknown or when it says nothing.
    std::function<const VLTZipInfo*(const VLTGame&)> package;
    // A catalog picture, null until it has arrived.
    std::function<QImage(const QString&)> image;
};

// Where the controls were drawn, in canvas units; empty rectangles for hidden ones.
struct VLTCatalogHits {
    QRectF credits, account, phone, genre, search;
    QRectF primary, secondary, card, restore, website, rate, share, report;
    QRectF retry;        // offered in place of the strip when no catalog could be loaded
    QList<QRectF> cards; // one per shown game, also for cards scrolled out of sight
    QRectF overlay;
    QRectF clearSearch;    // the search's clear control, while there is a query
    QRectF comment;        // the report's comment field
    QList<QRectF> choices; // the open overlay's choices in sight, the first in sight first
    int firstChoice = 0;   // the choice of choices[0]
};

namespace VLTCatalogPainter {

// The whole widget of `widgetSize`; the canvas is scaled into it.
void paint(QPainter& painter, QSizeF widgetSize, const VLTCatalogScene& scene, VLTCatalogHits& hits);

} // namespace VLTCatalogPainter
