// The details panel of the selected game: artwork, rating, title, meta line, summary, controls,
// status line with the download's progress, and the action buttons.
#include <QPainter>

#include "screens/catalog_paint_parts.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

const QRectF DetailsPanel(56, 268, 912, 264);
const QRectF Artwork(678, 282, 272, 153);
constexpr qreal RatingRight = 654;
constexpr qreal TextLeft = 78;
constexpr qreal TextWidth = 576;
constexpr qreal ButtonY = 478;
constexpr qreal ButtonHeight = 40;

// An installed package's own image comes first, then the second screenshot when there are at least
// two, then the cover; a null image makes details() draw a placeholder.
QImage PictureOf(const VLTCatalogScene& scene, const VLTGame& game, const VLTZipInfo* package) {
    if (package && !package->image.isNull()) return package->image;
    return scene.image(game.screenshotUrls.size() >= 2 ? game.screenshotUrls[1] : game.coverUrl);
}

// Stars and numbers, or "No ratings yet", right-aligned; returns the left edge used.
qreal Rating(QPainter& painter, const std::optional<VLTRating>& rating) {
    const qreal y = 288;
    // No rating and a zero count both show the text, so a game without votes never shows stars.
    if (!rating || rating->count <= 0) {
        const QFont small = font(13);
        const QString text = VLTCatalogWords::tr("No ratings yet");
        const qreal left = RatingRight - textWidth(text, small);
        drawText(painter, QPointF(left, y + 1), text, small, QColor::fromRgb(SecondaryText));
        return left;
    }
    // Rounded to whole stars and clamped: an average of 3.5 gives 4 gold and 1 dim star, and a
    // value above 5 would still give 5.
    const int gold = std::clamp(int(std::lround(rating->average)), 0, 5);
    const QFont starFont = font(15, QFont::Medium);
    const QFont numberFont = font(13);
    const QString goldStars = QString("★").repeated(gold);
    const QString dimStars = QString("★").repeated(5 - gold);
    const QString numbers = VLTCatalogTexts::ratingNumbers(*rating);
    // The widths of both star strings and the numbers are subtracted from RatingRight, so the
    // whole block ends at that edge.
    const qreal left =
        RatingRight - textWidth(goldStars + dimStars, starFont) - textWidth(numbers, numberFont);
    qreal x = left;
    x += drawText(painter, QPointF(x, y), goldStars, starFont, QColor::fromRgb(Gold));
    x += drawText(painter, QPointF(x, y), dimStars, starFont, QColor::fromRgb(DimStar));
    drawText(painter, QPointF(x, y + 1), numbers, numberFont, QColor::fromRgb(SecondaryText));
    return left;
}

// Order matters: a running download hides an earlier error, and an update outranks plain
// installed.
QRgb StatusColor(const VLTGameStatus& status) {
    if (status.error && !status.downloading) return Red;
    if (status.downloading) return Accent;
    if (status.update) return Gold;
    return status.installed ? Green : SecondaryText;
}

void Progress(QPainter& painter, const VLTGameStatus& status) {
    const QRectF track(TextLeft, 469, TextWidth, 5);
    VLTCatalogPaint::roundedBox(painter, track, 2.5, QColor::fromRgb(ButtonFocused));
    // Done over total, capped at 1, and zero when the total is unknown; 30 of 120 fills a quarter,
    // 144 px of the 576 px track.
    const qreal share = status.total > 0 ? std::min(1.0, double(status.done) / double(status.total)) : 0;
    if (share > 0)
        VLTCatalogPaint::roundedBox(painter, QRectF(track.topLeft(), QSizeF(share * TextWidth, 5)), 2.5,
                                    QColor::fromRgb(Accent));
}

// Equals Artwork's left edge, so the Rate button lines up under the artwork.
constexpr qreal FixedButtonsLeft = 678;

// The row of buttons that runs from the left: primary, Delete, Clear card and Restore save when
// shown, Website. Their minimum widths give way when the row would reach the fixed Rate, Share and
// Report buttons. An armed Delete, Clear card or Restore save keeps its label and place (its label
// turns red, and the status line asks for the second press), so the confirmation never shifts the
// other buttons.
void Row(QPainter& painter, const VLTCatalogScene& scene, const VLTGame& game, const VLTGameStatus& status,
         VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    // Each entry carries a pointer to the VLTCatalogHits member that receives its rectangle, so
    // one loop fills every hit.
    const struct {
        bool shown;
        QString label;
        qreal minimum;
        int focus;
        QRectF VLTCatalogHits::*hit;
    } row[] = {
        {true, VLTCatalogTexts::primaryLabel(game, status), 150, FocusPrimary, &VLTCatalogHits::primary},
        {model.secondaryVisible, VLTCatalogWords::tr("Delete"), 100, FocusDelete, &VLTCatalogHits::secondary},
        {model.cardVisible, VLTCatalogWords::tr("Clear card"), 100, FocusClearCard, &VLTCatalogHits::card},
        {model.restoreVisible, VLTCatalogWords::tr("Restore save"), 100, FocusRestoreCard,
         &VLTCatalogHits::restore},
        {true, VLTCatalogWords::tr("Website"), 100, FocusWebsite, &VLTCatalogHits::website},
    };
    // The width the shown buttons would take at their minimums, each with its 14 px gap.
    qreal natural = 0;
    for (const auto& button : row)
        if (button.shown) natural += buttonWidth(button.label, button.minimum) + 14;
    // When that width would pass FixedButtonsLeft, every button is measured with a zero minimum
    // instead, packing the row tighter.
    const bool crowded = TextLeft + natural > FixedButtonsLeft;
    qreal x = TextLeft;
    for (const auto& button : row) {
        // Cleared first, so a button hidden in this frame leaves no clickable rectangle from an
        // earlier one.
        hits.*button.hit = QRectF();
        if (!button.shown) continue;
        const QRectF rect(x, ButtonY, buttonWidth(button.label, crowded ? 0 : button.minimum), ButtonHeight);
        // Armed buttons change only their label colour, never their width or place.
        const bool armed = (button.focus == FocusDelete && model.confirmDelete) ||
                           (button.focus == FocusClearCard && model.confirmCard) ||
                           (button.focus == FocusRestoreCard && model.confirmRestore);
        drawButton(painter, rect, button.label, button.focus == FocusPrimary, model.focus == button.focus,
                   armed ? Red : MainText);
        hits.*button.hit = rect;
        x = rect.right() + 14;
    }
}

void Buttons(QPainter& painter, const VLTCatalogScene& scene, const VLTGame& game,
             const VLTGameStatus& status, VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    Row(painter, scene, game, status, hits);
    const std::optional<VLTRating> rating = scene.rating(game);
    // The three fixed buttons are 85.33 wide and 93.33 apart, leaving 8 px gaps; Report ends at
    // 950, the artwork's right edge.
    const struct {
        qreal x;
        QString label;
        int focus;
        QRectF VLTCatalogHits::*hit;
    } fixed[] = {
        {FixedButtonsLeft, VLTCatalogTexts::rateButton(rating ? rating->mine : 0), FocusRate,
         &VLTCatalogHits::rate},
        {771.33, VLTCatalogWords::tr("Share"), FocusShare, &VLTCatalogHits::share},
        {864.67, VLTCatalogWords::tr("Report"), FocusReport, &VLTCatalogHits::report},
    };
    for (const auto& button : fixed) {
        const QRectF rect(button.x, ButtonY, 85.33, ButtonHeight);
        drawButton(painter, rect, button.label, false, model.focus == button.focus);
        hits.*button.hit = rect;
    }
}

} // namespace

void VLTCatalogPaint::details(QPainter& painter, const VLTCatalogScene& scene, const VLTGame& game,
                              VLTCatalogHits& hits) {
    // The panel colour at 80 % opacity, so the background shows through.
    QColor panel(23, 21, 43);
    panel.setAlphaF(0.8);
    roundedBox(painter, DetailsPanel, 14, panel);

    const VLTGameStatus status = scene.status(game);
    // An installed package's own texts and picture win over the catalog's.
    const VLTZipInfo* package = status.installed && !status.downloading ? scene.package(game) : nullptr;
    const QString title = package && !package->title.isEmpty() ? package->title : game.title;
    const QString summary = package && !package->summary.isEmpty() ? package->summary : game.summary;

    const QImage picture = PictureOf(scene, game, package);
    // The placeholder carries the title, so a game without any picture is still named.
    if (picture.isNull())
        placeholder(painter, Artwork, 10, title, 20);
    else
        cover(painter, picture, Artwork, 10);

    // Rating is drawn first because its left edge limits the title's width.
    const qreal ratingLeft = Rating(painter, scene.rating(game));
    const QFont titleFont = font(22, QFont::Medium);
    // The title is elided to end 16 px before the rating block.
    drawText(painter, QPointF(TextLeft, 282),
             QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, ratingLeft - 16 - TextLeft),
             titleFont, QColor::fromRgb(MainText));
    drawText(painter, QPointF(TextLeft, 312),
             QFontMetricsF(font(13)).elidedText(VLTCatalogTexts::metaLine(game, package), Qt::ElideRight,
                                                TextWidth),
             font(13), QColor::fromRgb(SecondaryText));
    // Summary takes at most three lines, and the controls line is placed under its actual height
    // plus 6 px.
    const qreal summaryHeight = drawWrapped(painter, QPointF(TextLeft, 336), TextWidth, 3, summary, font(14),
                                            QColor::fromRgb(MainText));
    drawWrapped(painter, QPointF(TextLeft, 336 + summaryHeight + 6), TextWidth, 2, game.controls, font(13),
                QColor::fromRgb(SecondaryText));

    // Only one confirmation shows, in the order delete, card, restore, and it replaces the status
    // line in red.
    const std::optional<QString> confirm =
        scene.model.confirmDelete    ? std::optional<QString>(VLTCatalogWords::tr("Delete? Select again"))
        : scene.model.confirmCard    ? std::optional<QString>(VLTCatalogWords::tr("Clear? Select again"))
        : scene.model.confirmRestore ? std::optional<QString>(VLTCatalogWords::tr("Restore? Select again"))
                                     : std::nullopt;
    drawText(painter, QPointF(TextLeft, 448),
             QFontMetricsF(font(13)).elidedText(confirm.value_or(VLTCatalogTexts::statusLine(game, status)),
                                                Qt::ElideRight, TextWidth),
             font(13), QColor::fromRgb(confirm ? Red : StatusColor(status)));
    // The progress track appears only while a download is running.
    if (status.downloading) Progress(painter, status);
    Buttons(painter, scene, game, status, hits);
}
