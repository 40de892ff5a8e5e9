#include "screens/catalog_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

#include "screens/catalog_paint_parts.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

constexpr qreal HeaderY = 32;
constexpr qreal HeaderButtonHeight = 40;
constexpr qreal StripY = 104;
constexpr qreal CardHeight = 148;
const QColor SelectedCard(34, 31, 69);

// A header button laid right to left: drawn ending at `right`; returns its rectangle.
QRectF HeaderButton(QPainter& painter, qreal right, const QString& label, qreal minimum, bool focused) {
    const qreal width = buttonWidth(label, minimum);
    const QRectF rect(right - width, HeaderY, width, HeaderButtonHeight);
    drawButton(painter, rect, label, false, focused);
    return rect;
}

// The ring that says a filter is on.
void FilterRing(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(Accent), 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = rect.adjusted(-3, -3, 3, 3);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    painter.restore();
}

// The header's labels, right to left: Credits, account, Phone joystick, genre, search.
struct HeaderLabels {
    QString credits, account, phone, genre, search;
    qreal width() const {
        return buttonWidth(credits, 0) + buttonWidth(account, 0) + buttonWidth(phone, 0) +
               buttonWidth(genre, 0) + buttonWidth(search, 52) + 4 * 12;
    }
};

// `text` cut with "…" to `width` units of the buttons' font, keeping `suffix` whole after it.
QString Elided(const QString& text, qreal width, const QString& suffix = QString()) {
    return QFontMetricsF(font(16, QFont::Medium)).elidedText(text, Qt::ElideRight, width) + suffix;
}

// Long names, genres and searches give way, one after the other, until the leftmost button keeps
// clear of the logo: the genre and the account are cut, then the search shows only its glass.
HeaderLabels FittedLabels(const VLTCatalogScene& scene, qreal available) {
    const VLTCatalogModel& model = scene.model;
    const QString genre = VLTCatalogTexts::genreButton(model.genre).chopped(2); // without " ▾"
    const QString account = VLTCatalogTexts::accountButton(scene.profile);
    HeaderLabels labels{VLTCatalogWords::tr("Credits"), account, VLTCatalogWords::tr("Phone joystick"),
                        VLTCatalogTexts::genreButton(model.genre),
                        VLTCatalogTexts::searchButton(model.query)};
    const std::function<void(HeaderLabels&)> steps[] = {
        [&](HeaderLabels& l) { l.genre = Elided(genre, 120, " ▾"); },
        [&](HeaderLabels& l) { l.account = Elided(account, 100); },
        [&](HeaderLabels& l) { l.search = VLTCatalogTexts::searchButton(QString()); },
        [&](HeaderLabels& l) { l.genre = Elided(genre, 72, " ▾"); },
        [&](HeaderLabels& l) { l.account = Elided(account, 64); },
    };
    for (const auto& step : steps) {
        if (labels.width() <= available) break;
        step(labels);
    }
    return labels;
}

// Draws the header; returns where the notice line starts.
qreal Header(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    const qreal logoRight = drawLogo(painter, QPointF(56, 26), 40);
    const qreal taglineRight = 56 + drawText(painter, QPointF(56, 72), VLTCatalogWords::tr("Pixel art games"),
                                             font(13, QFont::Normal, 0.5), QColor::fromRgb(SecondaryText));
    qreal right = 968;
    const HeaderLabels labels = FittedLabels(scene, right - logoRight - 24);
    hits.credits = HeaderButton(painter, right, labels.credits, 0, model.focus == FocusCredits);
    right = hits.credits.left() - 12;
    hits.account = HeaderButton(painter, right, labels.account, 0, model.focus == FocusAccount);
    right = hits.account.left() - 12;
    hits.phone = HeaderButton(painter, right, labels.phone, 0, model.focus == FocusPhone);
    right = hits.phone.left() - 12;
    hits.genre = HeaderButton(painter, right, labels.genre, 0, model.focus == FocusGenre);
    if (model.genre) FilterRing(painter, hits.genre);
    right = hits.genre.left() - 12;
    hits.search = HeaderButton(painter, right, labels.search, 52, model.focus == FocusSearch);
    if (!model.query.isEmpty()) FilterRing(painter, hits.search);
    return std::max(logoRight, taglineRight) + 32;
}

// The notice line: always one line on the tagline's row, right of the tagline, under the header's
// buttons, so it never moves with its length or the buttons' labels; a longer notice is cut.
void Notice(QPainter& painter, const QString& text, QColor color, qreal left) {
    const QFont noticeFont = font(14);
    drawText(painter, QPointF(left, 71),
             QFontMetricsF(noticeFont).elidedText(text, Qt::ElideRight, 968 - left), noticeFont, color);
}

void Card(QPainter& painter, const VLTCatalogScene& scene, int index, const QRectF& rect) {
    const VLTCatalogModel& model = scene.model;
    const VLTGame& game = model.games[index];
    painter.save();
    if (index == model.selected) {
        const bool focused = model.focus == FocusStrip;
        if (focused) {
            // The focused card stands out: 6 % larger about its centre, outlined in white.
            painter.translate(rect.center());
            painter.scale(1.06, 1.06);
            painter.translate(-rect.center());
        }
        QColor background = SelectedCard;
        if (!focused) background.setAlphaF(0.5);
        VLTCatalogPaint::roundedBox(painter, rect, 12, background, focused);
    }
    const QRectF coverRect(rect.x() + 6, rect.y() + 6, 177, 100);
    const QImage picture = scene.image(game.coverUrl);
    if (picture.isNull())
        VLTCatalogPaint::placeholder(painter, coverRect, 8, game.title, 15);
    else
        VLTCatalogPaint::cover(painter, picture, coverRect, 8);
    const QFont titleFont = font(13, QFont::Medium);
    const QString title = QFontMetricsF(titleFont).elidedText(game.title, Qt::ElideRight, rect.width() - 20);
    drawText(painter, QPointF(rect.x() + 10, 216), title, titleFont, QColor::fromRgb(MainText));
    const VLTGameStatus status = scene.status(game);
    const QRgb color = status.downloading ? Accent
                       : status.update    ? Gold
                       : status.installed ? Green
                                          : SecondaryText;
    drawText(painter, QPointF(rect.x() + 10, 233), VLTCatalogTexts::cardStatus(game, status), font(11),
             QColor::fromRgb(color));
    painter.restore();
}

// Where more cards lie beyond the window's edge, the strip fades into the background there, with an
// arrow, rather than being cut hard.
void StripEdge(QPainter& painter, bool more, bool left) {
    if (!more) return;
    constexpr qreal Width = 72;
    // The background's colour at the strip's middle height (its gradient ends halfway down).
    QColor background = QColor::fromRgb(GradientTop);
    const QColor bottom = QColor::fromRgb(WindowBackground);
    const qreal t = (StripY + CardHeight / 2) / (CanvasHeight / 2);
    background.setRgbF(background.redF() + (bottom.redF() - background.redF()) * t,
                       background.greenF() + (bottom.greenF() - background.greenF()) * t,
                       background.blueF() + (bottom.blueF() - background.blueF()) * t);
    QColor clear = background;
    clear.setAlpha(0);
    const QRectF band(left ? 0 : CanvasWidth - Width, StripY - 8, Width, CardHeight + 16);
    QLinearGradient fade(band.left(), 0, band.right(), 0);
    fade.setColorAt(left ? 0 : 1, background);
    fade.setColorAt(left ? 1 : 0, clear);
    painter.fillRect(band, fade);
    drawCentred(painter, QRectF(left ? 8 : CanvasWidth - 32, StripY, 24, CardHeight), left ? "‹" : "›",
                font(28, QFont::Medium), QColor::fromRgb(SecondaryText));
}

void Strip(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    const int count = int(model.games.size());
    // Fewer cards than fill the strip are centred in it.
    const qreal x0 = std::max(0.0, (VLTCatalogState::StripWidth -
                                    (count * VLTCatalogState::CardWidth + (count - 1) * 16)) /
                                       2) +
                     50;
    hits.cards.clear();
    for (int i = 0; i < count; ++i) {
        const QRectF rect(i * VLTCatalogState::CardPitch + x0 - model.scrollX, StripY,
                          VLTCatalogState::CardWidth, CardHeight);
        hits.cards.append(rect);
        if (rect.right() >= 0 && rect.left() <= CanvasWidth && i != model.selected)
            Card(painter, scene, i, rect);
    }
    // The selected card last, so its enlarged outline lies over its neighbours.
    if (model.game() && hits.cards[model.selected].right() >= 0 &&
        hits.cards[model.selected].left() <= CanvasWidth)
        Card(painter, scene, model.selected, hits.cards[model.selected]);
    if (count > 0) {
        StripEdge(painter, hits.cards.first().left() < 0, true);
        StripEdge(painter, hits.cards.last().right() > CanvasWidth, false);
    }
}

} // namespace

namespace VLTCatalogPaint {

void roundedBox(QPainter& painter, const QRectF& rect, qreal radius, QColor color, bool outline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline ? QPen(Qt::white, 2) : Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void placeholder(QPainter& painter, const QRectF& rect, qreal radius, const QString& title, qreal titleSize) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, QColor::fromRgb(ButtonFocused));
    fill.setColorAt(1, QColor::fromRgb(Button));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
    // The title in the middle, on two lines at most; the console's mark in the corner.
    const QFont titleFont = font(titleSize, QFont::Medium);
    const qreal width = rect.width() - 2 * titleSize;
    const qreal height = wrappedHeight(width, 2, title, titleFont);
    drawWrappedCentred(painter, QPointF(rect.center().x() - width / 2, rect.center().y() - height / 2), width,
                       2, title, titleFont, QColor::fromRgb(MainText));
    const QFont markFont = monoFont(titleSize * 0.7, QFont::Bold, 1.5);
    drawText(painter,
             QPointF(rect.right() - textWidth("V32", markFont) - 8,
                     rect.bottom() - 8 - QFontMetricsF(markFont).height()),
             "V32", markFont, QColor::fromRgb(Accent));
}

void cover(QPainter& painter, const QImage& image, const QRectF& rect, qreal radius) {
    // Crop the picture's middle to the box's aspect ratio.
    const qreal scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF source(rect.width() / scale, rect.height() / scale);
    const QRectF sourceRect(
        QPointF((image.width() - source.width()) / 2, (image.height() - source.height()) / 2), source);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(rect, image, sourceRect);
    painter.restore();
}

} // namespace VLTCatalogPaint

void VLTCatalogPainter::paint(QPainter& painter, QSizeF widgetSize, const VLTCatalogScene& scene,
                              VLTCatalogHits& hits) {
    drawBackground(painter, widgetSize);
    painter.save();
    painter.setTransform(canvasTransform(widgetSize), true);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const VLTCatalogModel& model = scene.model;

    const qreal noticeLeft = Header(painter, scene, hits);
    // Without games the empty state says what the notice would, in its place.
    const bool empty = scene.allGames.isEmpty();
    if (scene.notice && !empty)
        Notice(painter, *scene.notice, QColor::fromRgb(scene.noticeColor), noticeLeft);
    VLTCatalogPaint::emptyState(painter, scene, hits);

    Strip(painter, scene, hits);
    if (const VLTGame* game = model.game()) {
        VLTCatalogPaint::details(painter, scene, *game, hits);
    } else {
        hits.primary = hits.secondary = hits.card = hits.website = hits.rate = hits.share = hits.report =
            QRectF();
    }
    drawCentred(painter, QRectF(0, 538, CanvasWidth, 16), VLTCatalogTexts::footer(),
                font(12, QFont::Normal, 0.5), QColor::fromRgb(SecondaryText));
    VLTCatalogPaint::overlay(painter, scene, hits);
    painter.restore();
}
