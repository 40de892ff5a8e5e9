// The catalog screen without a game to show, centred where the strip and the details would be:
// the catalog on its way, no catalog at all (with Retry), or nothing matching the search or genre
// (with how to clear it).
#include <QPainter>

#include "screens/catalog_paint_parts.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

constexpr qreal Width = 560;
constexpr qreal Left = (CanvasWidth - Width) / 2;

struct Words {
    QString mark, title, body;
};

Words WordsFor(const VLTCatalogScene& scene) {
    const VLTCatalogModel& model = scene.model;
    if (!scene.allGames.isEmpty())
        return {"?", VLTCatalogTexts::noMatch(model.query, model.genre),
                VLTCatalogWords::tr("Press Esc or B to clear the search and the genre, or try other words.")};
    if (scene.loading)
        return {"…", VLTCatalogTexts::lookingForGames(),
                VLTCatalogWords::tr(
                    "The catalog is on its way. Games you download stay on this computer and play offline.")};
    // The notice names the server that did not answer; it is said here, in its place.
    return {"!", VLTCatalogWords::tr("Could not load the catalog"),
            scene.notice.value_or(VLTCatalogWords::tr("Check the connection, then try again."))};
}

} // namespace

void VLTCatalogPaint::emptyState(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    hits.retry = QRectF();
    if (!scene.model.games.isEmpty()) return;
    const Words words = WordsFor(scene);
    const bool retry = scene.model.retryOffered && !scene.loading;
    const QFont titleFont = font(22, QFont::Medium);
    const QFont bodyFont = font(15);
    const qreal titleHeight = wrappedHeight(Width, 2, words.title, titleFont);
    const qreal bodyHeight = wrappedHeight(Width, 3, words.body, bodyFont, 1.2);
    const qreal height = 56 + 16 + titleHeight + 10 + bodyHeight + (retry ? 24 + 44 : 0);
    qreal y = 104 + (430 - 104 - height) / 2;

    // A ring with the state's sign, in the accent colour (gold when something failed).
    const QColor sign = QColor::fromRgb(retry ? Gold : Accent);
    const QRectF ring(CanvasWidth / 2 - 28, y, 56, 56);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(sign, 2));
    painter.setBrush(QColor::fromRgb(Button));
    painter.drawEllipse(ring);
    painter.restore();
    drawCentred(painter, ring, words.mark, font(26, QFont::Medium), sign);
    y += 56 + 16;
    y += drawWrappedCentred(painter, QPointF(Left, y), Width, 2, words.title, titleFont,
                            QColor::fromRgb(MainText));
    y += 10;
    y += drawWrappedCentred(painter, QPointF(Left, y), Width, 3, words.body, bodyFont,
                            QColor::fromRgb(SecondaryText), 1.2);
    if (retry) {
        const qreal width = buttonWidth(VLTCatalogWords::tr("Retry"), 140);
        hits.retry = QRectF(CanvasWidth / 2 - width / 2, y + 24, width, 44);
        drawButton(painter, hits.retry, VLTCatalogWords::tr("Retry"), true, scene.model.focus == FocusStrip);
    }
}
