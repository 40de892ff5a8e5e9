// A catalog screen's frame without a window or network: a small catalog with made-up covers,
// statuses, ratings and package texts that a test sets per game, drawn by the real painter into a
// 1024 × 576 picture at device pixel ratio 1.
#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>

#include "screens/catalog_painter.h"
#include "screens/catalog_state.h"

namespace testing_support {

// A cover: a diagonal gradient in the given hue with a few pixel blocks, so crops and scaling show.
QImage MakeCover(int hue, QSize size = QSize(320, 180));

struct CatalogScene {
    VLTCatalogState state;
    std::optional<QString> notice;
    QRgb noticeColor = 0;
    bool loading = false;
    std::optional<QJsonObject> profile;
    QHash<QString, VLTGameStatus> statuses;
    QHash<QString, VLTRating> ratings;
    QHash<QString, VLTZipInfo> packages;
    QHash<QString, QImage> pictures; // by address
    VLTCatalogHits hits;

    // Six games of three genres, with covers.
    CatalogScene();
    VLTCatalogScene scene();
    QImage draw(QSize size = QSize(1024, 576));
};

} // namespace testing_support
