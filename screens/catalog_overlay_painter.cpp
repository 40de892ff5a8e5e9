// The five overlays over a dimmed screen: genre choice, search, rate, report and the sign-in
// prompt.
#include <QPainter>

#include "screens/catalog_paint_parts.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

// Shared by every overlay panel.
const QColor PanelColor(27, 24, 56);

// The window background at about 85 % opacity, laid over the whole view.
QColor Dim() {
    QColor dim = QColor::fromRgb(WindowBackground);
    dim.setAlphaF(0.847);
    return dim;
}

// A row of a list choice: highlighted and outlined when chosen.
void ChoiceRow(QPainter& painter, const QRectF& rect, const QString& text, bool chosen) {
    if (chosen) VLTCatalogPaint::roundedBox(painter, rect, 10, QColor::fromRgb(ButtonFocused), true);
    const QFont rowFont = font(16);
    // Text is vertically centred in the row by subtracting half the font height from the row's
    // centre.
    drawText(painter, QPointF(rect.x() + 14, rect.center().y() - QFontMetricsF(rowFont).height() / 2), text,
             rowFont, QColor::fromRgb(MainText));
}

// Filled circle for the chosen row, hollow for the others.
QString Bullet(bool chosen) {
    return chosen ? QStringLiteral("●") : QStringLiteral("○");
}

// Used by Dialog; Genres and Search draw their own hint line, 30 px above the bottom.
void Hint(QPainter& painter, const QRectF& panel, qreal fromBottom, const QString& hint) {
    drawText(painter, QPointF(panel.x() + 32, panel.bottom() - fromBottom), hint,
             font(12, QFont::Normal, 0.5), QColor::fromRgb(SecondaryText));
}

void Genres(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    // One row for "All genres" plus one per genre; the visible rows are capped at GenreRows.
    const int total = int(model.genres.size()) + 1;
    const int rows = std::min(total, int(VLTCatalogState::GenreRows));
    // With 3 genres and a GenreRows of at least 4, there are 4 rows and the panel is 36 * 3 + 166
    // = 274 px high.
    const qreal height = 36 * (rows - 1) + 166;
    // Centred vertically, but never closer than 10 px to the top.
    const QRectF panel(302, std::max(10.0, (CanvasHeight - height) / 2), 420, height);
    VLTCatalogPaint::roundedBox(painter, panel, 22, PanelColor);
    hits.overlay = panel;
    // Hit i then maps to choice genreTop + i.
    hits.firstChoice = model.genreTop;
    drawText(painter, QPointF(panel.x() + 28, panel.y() + 24), VLTCatalogWords::tr("Genre"),
             font(22, QFont::Medium), QColor::fromRgb(MainText));
    for (int row = 0; row < rows; ++row) {
        // Index 0 is "All genres", so the genre list is read at k - 1.
        const int k = model.genreTop + row;
        const QString name = k == 0 ? VLTCatalogWords::tr("All genres") : model.genres[k - 1];
        // Counts are recomputed at each paint by scanning every game.
        const qsizetype count = k == 0
                                    ? scene.allGames.size()
                                    : std::count_if(scene.allGames.begin(), scene.allGames.end(),
                                                    [&](const VLTGame& game) { return game.genre == name; });
        const QRectF box(panel.x() + 28, panel.y() + 70 + 36 * row, 364, 32);
        hits.choices.append(box);
        ChoiceRow(painter, box,
                  QStringLiteral("%1  %2  (%3)").arg(Bullet(k == model.choice), name, QString::number(count)),
                  k == model.choice);
    }
    // More genres above or below the rows in sight.
    const QFont arrowFont = font(12);
    // The arrows appear only when rows are hidden above or below.
    if (model.genreTop > 0)
        drawCentred(painter, QRectF(panel.x(), panel.y() + 52, panel.width(), 16), "▲", arrowFont,
                    QColor::fromRgb(SecondaryText));
    if (model.genreTop + rows < total)
        drawCentred(painter, QRectF(panel.x(), panel.y() + 70 + 36 * rows - 2, panel.width(), 16), "▼",
                    arrowFont, QColor::fromRgb(SecondaryText));
    drawText(painter, QPointF(panel.x() + 28, panel.bottom() - 30),
             VLTCatalogWords::tr("▲ ▼  choose     ↩ / A  select     esc / B  cancel"),
             font(12, QFont::Normal, 0.5), QColor::fromRgb(SecondaryText));
}

void Search(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    const QRectF panel(216, 24, 592, 104);
    VLTCatalogPaint::roundedBox(painter, panel, 22, PanelColor, true);
    hits.overlay = panel;
    const QFont big = font(22);
    const qreal y = panel.y() + 24;
    // The text starts after the magnifier glyph's drawn width plus 12 px.
    const qreal textLeft =
        panel.x() + 28 + drawText(painter, QPointF(panel.x() + 28, y), "🔍", big, QColor::fromRgb(MainText)) +
        12;
    const QString& query = scene.model.query;
    // The clear control at the panel's right end, while there is something to clear.
    const qreal textRight = panel.right() - 28 - 40;
    if (!query.isEmpty()) {
        hits.clearSearch = QRectF(panel.right() - 28 - 30, y, 30, QFontMetricsF(big).height());
        drawCentred(painter, hits.clearSearch, "✕", font(18), QColor::fromRgb(SecondaryText));
    }
    // A query wider than the panel slides left under a clip, so its end and the caret stay in sight.
    const qreal shift = std::max(0.0, textWidth(query, big) + 4 - (textRight - textLeft));
    painter.save();
    painter.setClipRect(QRectF(textLeft, panel.y(), textRight - textLeft, panel.height()), Qt::IntersectClip);
    // The selection covers the whole query and shifts with it.
    if (scene.model.querySelected) {
        QColor selection = QColor::fromRgb(Accent);
        selection.setAlphaF(0.45);
        painter.fillRect(QRectF(textLeft - shift, y, textWidth(query, big), QFontMetricsF(big).height()),
                         selection);
    }
    const qreal caretX = textLeft - shift +
                         (query.isEmpty() ? 0
                                          : drawText(painter, QPointF(textLeft - shift, y), query, big,
                                                     QColor::fromRgb(MainText)));
    painter.restore();
    // The placeholder is drawn only for an empty query, outside the clip.
    if (query.isEmpty())
        drawText(painter, QPointF(textLeft + 4, y), VLTCatalogWords::tr("Name or description"), big,
                 QColor::fromRgb(SecondaryText));
    // The caret follows the drawn text, or sits at the start when the query is empty.
    painter.fillRect(QRectF(caretX + 1, y + 2, 2, QFontMetricsF(big).height() - 4), QColor::fromRgb(Accent));
    drawText(painter, QPointF(panel.x() + 28, panel.bottom() - 30),
             VLTCatalogWords::tr("type to search     ↩  done     esc  cancel"), font(12, QFont::Normal, 0.5),
             QColor::fromRgb(SecondaryText));
}

void Stars(QPainter& painter, const VLTCatalogScene& scene, const QRectF& panel, VLTCatalogHits& hits) {
    const QFont starFont = font(46);
    // Five 64 px boxes, centred in the panel; hit 0 is star 1, which is why overlay() sets
    // firstChoice to 1.
    const qreal left = panel.x() + (panel.width() - 5 * 64) / 2;
    for (int star = 1; star <= 5; ++star) {
        const QRectF box(left + (star - 1) * 64, panel.y() + 118, 64, 64);
        hits.choices.append(box);
        // Stars up to the chosen count are gold.
        drawCentred(painter, box, "★", starFont,
                    QColor::fromRgb(star <= scene.model.choice ? Gold : DimStar));
    }
    drawCentred(painter, QRectF(panel.x(), panel.y() + 188, panel.width(), 24),
                VLTSocial::starWord(scene.model.choice), font(16, QFont::Medium), QColor::fromRgb(MainText));
}

void Reasons(QPainter& painter, const VLTCatalogScene& scene, const QRectF& panel, VLTCatalogHits& hits) {
    // Rows are 40 px apart, and hit k is reason k.
    for (int k = 0; k < VLTReportReasons.size(); ++k) {
        const QRectF row(panel.x() + 32, panel.y() + 122 + 40 * k, 496, 36);
        hits.choices.append(row);
        ChoiceRow(painter, row, Bullet(k == scene.model.choice) + "  " + VLTSocial::reasonLabel(k),
                  k == scene.model.choice);
    }
}

// The comment of "Something else", under the reasons: highlighted with that reason, its text
// sliding left under a clip so that its end and the caret stay in sight.
void CommentField(QPainter& painter, const VLTCatalogScene& scene, const QRectF& panel,
                  VLTCatalogHits& hits) {
    // The field is live only while "Something else" is chosen and nothing is being sent.
    const bool active = scene.model.choice == VLTCatalogState::OtherReason && !scene.model.sending;
    const QRectF box(panel.x() + 32, panel.y() + 290, 496, 44);
    hits.comment = box;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(active ? QPen(Qt::white, 2) : Qt::NoPen);
    painter.setBrush(QColor::fromRgb(active ? ButtonFocused : Button));
    painter.drawRoundedRect(box, 12, 12);
    painter.restore();
    const QFont text = font(16);
    const qreal height = QFontMetricsF(text).height();
    const qreal left = box.x() + 16, width = box.width() - 32, y = box.center().y() - height / 2;
    const QString& comment = scene.model.reportComment;
    if (comment.isEmpty()) {
        drawText(painter, QPointF(left, y), VLTCatalogWords::tr("Type a few words of your own (optional)"),
                 text, QColor::fromRgb(SecondaryText));
    }
    // Slides left exactly as the search text does, so its end and the caret stay inside the box.
    const qreal shift = std::max(0.0, textWidth(comment, text) + 4 - width);
    painter.save();
    painter.setClipRect(QRectF(left, box.y(), width, box.height()), Qt::IntersectClip);
    const qreal end = left - shift +
                      (comment.isEmpty() ? 0
                                         : drawText(painter, QPointF(left - shift, y), comment, text,
                                                    QColor::fromRgb(active ? MainText : SecondaryText)));
    painter.restore();
    // The caret shows only while the field is live.
    if (active) painter.fillRect(QRectF(end + 1, y + 2, 2, height - 4), QColor::fromRgb(Accent));
}

void SignInButtons(QPainter& painter, const VLTCatalogScene& scene, const QRectF& panel,
                   VLTCatalogHits& hits) {
    qreal x = panel.x() + 32;
    const QString labels[] = {VLTCatalogWords::tr("Sign in"), VLTCatalogWords::tr("Not now")};
    // Button 0 (Sign in) takes the primary style; choice 0 or 1 marks the focused one.
    for (int k = 0; k < 2; ++k) {
        const QRectF rect(x, panel.y() + 124, buttonWidth(labels[k], 140), 40);
        drawButton(painter, rect, labels[k], k == 0, k == scene.model.choice);
        hits.choices.append(rect);
        x = rect.right() + 14;
    }
}

void Dialog(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    const VLTCatalogModel& model = scene.model;
    // With no overlay game, the headings get an empty title.
    const QString title = model.overlayGame ? model.overlayGame->title : QString();
    struct Kind {
        qreal height;
        QString heading, description, hint;
    };
    // Rate is 300 px high, report 420, and any other overlay gets the 230 px sign-in prompt, whose
    // heading depends on whether a report or a rating asked for it.
    const Kind kind =
        model.overlay == OverlayRate
            ? Kind{300, VLTCatalogWords::tr("Rate %1").arg(title),
                   VLTCatalogWords::tr(
                       "How much do you like it? Your stars count once; you can change them later."),
                   VLTCatalogWords::tr("◀ ▶  stars     ↩ / A  save     esc / B  cancel")}
        : model.overlay == OverlayReport
            ? Kind{420, VLTCatalogWords::tr("Report %1").arg(title),
                   VLTCatalogWords::tr("Tell us what is wrong with this game. We review every report."),
                   VLTCatalogWords::tr("▲ ▼  choose     ↩ / A  send     esc / B  cancel")}
            : Kind{230,
                   model.overlayForReport ? VLTCatalogWords::tr("Sign in to report a game")
                                          : VLTCatalogWords::tr("Sign in to rate games"),
                   VLTCatalogWords::tr(
                       "Ratings and reports need a free Veltrano account, so that every player "
                       "counts once. Playing never needs one."),
                   VLTCatalogWords::tr("◀ ▶  choose     ↩ / A  select     esc / B  cancel")};
    // Centred on the canvas.
    const QRectF panel(232, (CanvasHeight - kind.height) / 2, 560, kind.height);
    VLTCatalogPaint::roundedBox(painter, panel, 22, PanelColor);
    hits.overlay = panel;
    const QFont headingFont = font(22, QFont::Medium);
    drawText(painter, QPointF(panel.x() + 32, panel.y() + 26),
             QFontMetricsF(headingFont).elidedText(kind.heading, Qt::ElideRight, 496), headingFont,
             QColor::fromRgb(MainText));
    drawWrapped(painter, QPointF(panel.x() + 32, panel.y() + 62), 496, 3, kind.description, font(15),
                QColor::fromRgb(SecondaryText), 1.15);
    if (model.overlay == OverlayRate)
        Stars(painter, scene, panel, hits);
    else if (model.overlay == OverlayReport) {
        Reasons(painter, scene, panel, hits);
        CommentField(painter, scene, panel, hits);
    } else
        SignInButtons(painter, scene, panel, hits);
    // The message is grey while sending and red otherwise.
    if (model.overlayMessage) {
        // A server's message can be of any length: two lines above the hint, then cut.
        const QFont messageFont = font(14);
        const qreal height = wrappedHeight(496, 2, *model.overlayMessage, messageFont);
        // Placed so that its last line ends 41 px above the bottom, just above the hint drawn at
        // 32.
        drawWrapped(painter, QPointF(panel.x() + 32, panel.bottom() - 41 - height), 496, 2,
                    *model.overlayMessage, messageFont, QColor::fromRgb(model.sending ? SecondaryText : Red));
    }
    Hint(painter, panel, 32, kind.hint);
}

} // namespace

void VLTCatalogPaint::overlay(QPainter& painter, const VLTCatalogScene& scene, VLTCatalogHits& hits) {
    // Hits are reset at each paint, so a closed overlay leaves no targets.
    hits.overlay = QRectF();
    hits.clearSearch = QRectF();
    hits.comment = QRectF();
    hits.choices.clear();
    // Star hits start at one; every other list starts at zero.
    hits.firstChoice = scene.model.overlay == OverlayRate ? 1 : 0; // the stars count from one
    if (scene.model.overlay == OverlayNone) return;
    // The whole view dims, the bands beside a canvas that does not fill the window too.
    painter.save();
    // With the transform dropped, painter.window() covers the whole device rather than the scaled
    // canvas.
    painter.resetTransform();
    painter.fillRect(painter.window(), Dim());
    painter.restore();
    switch (scene.model.overlay) {
    case OverlayGenres: Genres(painter, scene, hits); break;
    case OverlaySearch: Search(painter, scene, hits); break;
    // Any overlay other than genres and search (rate, report or sign-in) is drawn as a dialog.
    default: Dialog(painter, scene, hits); break;
    }
}
