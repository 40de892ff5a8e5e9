// The catalog screen's keyboard, mouse and wheel, turned into its commands.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "config/configuration.h"
#include "screens/catalog_view.h"
#include "style/screen_style.h"

namespace {

// Line-based wheels move the strip by this many canvas units a line.
constexpr double UnitsPerLine = 10;

// The clipboard's text as one line, for the screen's one-line texts.
QString ClipboardLine() {
    QString text = QApplication::clipboard()->text();
    return text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
}

} // namespace

// The order matters: search typing, search editing and paste come first, then the report's
// comment, then the keys that open search. Only after those are the remaining keys mapped to
// navigation commands; keys with no mapping go to QWidget.
void VLTCatalogView::keyPressEvent(QKeyEvent* event) {
    // Scripted runs drive the screen; stray keys must not disturb them.
    if (VLTConfig().scripted()) return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool searching = State.model().overlay == OverlaySearch;
    const int key = event->key();
    // While searching, every key without Ctrl except Return, Enter and Escape goes to the search
    // as its text.
    if (searching && !ctrl && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
        typeInSearch(event->text());
        return;
    }
    if (searching &&
        (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::DeleteStartOfWord) ||
         (ctrl && key == Qt::Key_Backspace))) {
        if (event->matches(QKeySequence::SelectAll))
            State.selectAllSearch();
        else
            State.deleteSearchWord();
        update();
        return;
    }
    if (searching && event->matches(QKeySequence::Paste)) {
        typeInSearch(ClipboardLine());
        return;
    }
    // The report's comment takes what is typed; the keys that move, send and cancel stay commands.
    const bool commenting = State.model().overlay == OverlayReport && !State.model().sending;
    const bool command = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                         key == Qt::Key_Up || key == Qt::Key_Down;
    // Paste, or any key without Ctrl that is not a command, feeds the comment. The screen
    // announces and redraws only if typeInComment reports a change. Other Ctrl keys fall through
    // to the checks below.
    if (commenting && (event->matches(QKeySequence::Paste) || (!ctrl && !command))) {
        if (State.typeInComment(event->matches(QKeySequence::Paste) ? ClipboardLine() : event->text())) {
            AnnounceFocus();
            update();
        }
        return;
    }
    const bool find = ctrl && key == Qt::Key_F && !(event->modifiers() & Qt::MetaModifier);
    // Ctrl+F without Meta, or a plain slash, opens search only when no overlay is open.
    if (State.model().overlay == OverlayNone && (find || (!ctrl && key == Qt::Key_Slash))) {
        State.openSearch();
        update();
        return;
    }
    VLTNav nav;
    if (VLTNavForKey(*event, nav))
        handleNav(nav);
    else
        QWidget::keyPressEvent(event);
}

// Hit test in canvas units. The header buttons come first, the details' buttons count only while a
// game is selected, and the cards come last. Where rectangles overlap, the first listed wins. The
// pair is the focus value and the card index, which is 0 for buttons.
std::optional<std::pair<int, int>> VLTCatalogView::HitAt(QPointF point) const {
    const bool withGame = game() != nullptr;
    const struct {
        const QRectF& rect;
        int focus;
        bool needsGame;
    } controls[] = {
        {Hits.credits, FocusCredits, false},    {Hits.account, FocusAccount, false},
        {Hits.phone, FocusPhone, false},        {Hits.genre, FocusGenre, false},
        {Hits.search, FocusSearch, false},      {Hits.primary, FocusPrimary, true},
        {Hits.secondary, FocusDelete, true},    {Hits.card, FocusClearCard, true},
        {Hits.restore, FocusRestoreCard, true}, {Hits.website, FocusWebsite, true},
        {Hits.rate, FocusRate, true},           {Hits.share, FocusShare, true},
        {Hits.report, FocusReport, true},
    };
    for (const auto& control : controls)
        if ((withGame || !control.needsGame) && control.rect.contains(point))
            return std::make_pair(control.focus, 0);
    for (int i = 0; i < Hits.cards.size(); ++i)
        if (Hits.cards[i].contains(point)) return std::make_pair(int(FocusStrip), i);
    return std::nullopt;
}

std::optional<int> VLTCatalogView::ChoiceAt(QPointF point) const {
    for (int k = 0; k < Hits.choices.size(); ++k)
        if (Hits.choices[k].contains(point)) return Hits.firstChoice + k;
    return std::nullopt;
}

void VLTCatalogView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = VLTStyle::canvasPoint(QSizeF(size()), event->position());
    // With an overlay open, only its choices follow the pointer and nothing is announced.
    // Otherwise hovering a control moves the focus as a key would, and the screen reader is told.
    if (State.model().overlay != OverlayNone) {
        if (const std::optional<int> choice = ChoiceAt(point)) {
            State.hoverChoice(*choice);
            update();
        }
        return;
    }
    if (const auto hit = HitAt(point)) {
        State.hoverControl(hit->first, hit->second);
        AnnounceFocus();
        update();
    }
}

void VLTCatalogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = VLTStyle::canvasPoint(QSizeF(size()), event->position());
    const VLTCatalogModel& model = State.model();
    // Overlay clicks are ignored while a request is sending. The clear-search box, the comment
    // box, a choice and the area outside the overlay are checked in that order. A click inside the
    // overlay that hits none of them only redraws.
    if (model.overlay != OverlayNone) {
        if (model.sending) return;
        if (Hits.clearSearch.contains(point))
            State.clearSearch();
        else if (Hits.comment.contains(point))
            State.hoverChoice(VLTCatalogState::OtherReason); // the comment belongs to "Something else"
        else if (const std::optional<int> choice = ChoiceAt(point))
            Perform(State.clickChoice(*choice));
        else if (!Hits.overlay.contains(point))
            State.clickOutsideOverlay();
        update();
        return;
    }
    // Retry is checked before HitAt. A click on it sets the strip focus and selects, the same path
    // the screen reader's press takes.
    if (Hits.retry.contains(point)) {
        State.hoverControl(FocusStrip, 0);
        return handleNav(VLTNavSelect);
    }
    const auto hit = HitAt(point);
    if (!hit) return;
    State.hoverControl(hit->first, hit->second);
    // A click on a card only selects it; a click on any other control presses it at once.
    if (hit->first == FocusStrip)
        update();
    else
        handleNav(VLTNavSelect);
}

void VLTCatalogView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click: on a card it also plays or downloads the game.
    const QPointF point = VLTStyle::canvasPoint(QSizeF(size()), event->position());
    // A double click on a card selects it and runs Primary. Anywhere else it is handled as a plain
    // press, so a double click on a button presses it a second time.
    const auto hit = State.model().overlay == OverlayNone ? HitAt(point) : std::nullopt;
    if (event->button() == Qt::LeftButton && hit && hit->first == FocusStrip) {
        State.hoverControl(FocusStrip, hit->second);
        Perform(VLTCatalogAction::Primary);
        update();
        return;
    }
    mousePressEvent(event);
}

void VLTCatalogView::wheelEvent(QWheelEvent* event) {
    // Trackpads report pixels; wheels report notches (in eighths of a degree, 120 a notch), each
    // one line of 10 units whatever the desktop's lines-per-notch setting (made for text).
    const QPoint pixels = event->pixelDelta();
    const QPointF lines = QPointF(event->angleDelta()) / 120.0;
    const QPointF delta = pixels.isNull() ? lines * UnitsPerLine : QPointF(pixels);
    // The dominant axis decides the amount. A wheel step with angleDelta y -240 is -2 lines, which
    // scrolls -20 units. Pixel deltas pass through unchanged.
    State.scrollBy(std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y());
    AnnounceFocus();
    update();
}
