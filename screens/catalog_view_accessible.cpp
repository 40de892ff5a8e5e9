// The catalog screen as a screen reader sees it: what each drawn control is called, whether it has
// the focus or is shown, and what pressing it does.
#include "screens/catalog_view.h"
#include "style/screen_style.h"

namespace {

// Screen-reader keys. Keys below FirstCard are fixed controls; a key at or above it is a card, for
// example 1003 is the game at index 3 of the model's games. accessibleFocus, accessiblePart and
// the Strip part's children all rely on this offset.
enum Part : int {
    Credits,
    Account,
    Phone,
    Genre,
    Search,
    Strip,
    Details,
    Primary,
    Delete,
    ClearCard,
    RestoreCard,
    Website,
    Rate,
    Share,
    Report,
    Retry,
    Overlay,
    FirstCard = 1000, // the cards follow, one key per shown game
};

// The part of each focus value, in VLTCatalogFocus order.
constexpr int PartOfFocus[] = {Strip, Primary, Delete, Credits,   Account, Phone, Website,
                               Rate,  Share,   Report, ClearCard, Search,  Genre, RestoreCard};

// The dialog's name. Rate and report name the overlay's game, or use an empty title when there is
// none. Sign-in says what it was opened for. Every other overlay value falls through to "Genre".
QString OverlayName(const VLTCatalogModel& model) {
    const QString title = model.overlayGame ? model.overlayGame->title : QString();
    switch (model.overlay) {
    case OverlayRate: return VLTCatalogWords::tr("Rate %1").arg(title);
    case OverlayReport: return VLTCatalogWords::tr("Report %1").arg(title);
    case OverlaySignIn:
        return model.overlayForReport ? VLTCatalogWords::tr("Sign in to report a game")
                                      : VLTCatalogWords::tr("Sign in to rate games");
    case OverlaySearch: return VLTCatalogWords::tr("Search");
    default: return VLTCatalogWords::tr("Genre");
    }
}

// The overlay's current choice as words, read as the dialog's description when no message is set.
// Rating gives a star word and reporting a reason label. Sign-in gives its two buttons and search
// gives the typed query. In the genre list, choice 0 is "All genres" and choice k is genres[k-1];
// value() gives an empty string past the list.
QString ChoiceName(const VLTCatalogModel& model) {
    switch (model.overlay) {
    case OverlayRate: return VLTSocial::starWord(model.choice);
    case OverlayReport:
        // The comment is read with the reason it belongs to.
        if (model.choice == VLTCatalogState::OtherReason && !model.reportComment.isEmpty())
            return VLTCatalogWords::tr("%1: %2").arg(VLTSocial::reasonLabel(model.choice),
                                                     model.reportComment);
        return VLTSocial::reasonLabel(model.choice);
    case OverlaySignIn:
        return model.choice == 0 ? VLTCatalogWords::tr("Sign in") : VLTCatalogWords::tr("Not now");
    case OverlaySearch: return model.query;
    default:
        return model.choice == 0 ? VLTCatalogWords::tr("All genres") : model.genres.value(model.choice - 1);
    }
}

} // namespace

// Parts in reading order. The header buttons and the strip are always present. The details and
// their eight buttons appear only while a game is selected, Retry only when offered, and Overlay
// only while one is open. Cards are not listed here; they are the strip's children.
QList<int> VLTCatalogView::accessibleParts() const {
    QList<int> parts{Credits, Account, Phone, Genre, Search, Strip};
    if (game())
        parts << Details << Primary << Delete << ClearCard << RestoreCard << Website << Rate << Share
              << Report;
    if (State.model().retryOffered) parts << Retry;
    if (State.model().overlay != OverlayNone) parts << Overlay;
    return parts;
}

// An open overlay holds the focus above everything. On the strip, the focus is the selected card
// (selection 2 gives 1002); with no game it is Retry when offered, else the strip itself. Any
// other focus value maps through PartOfFocus by index, and one outside the table gives -1, which
// matches no part.
int VLTCatalogView::accessibleFocus() const {
    const VLTCatalogModel& model = State.model();
    if (model.overlay != OverlayNone) return Overlay;
    if (model.focus == FocusStrip)
        return game() ? FirstCard + model.selected : model.retryOffered ? Retry : Strip;
    return model.focus >= 0 && model.focus < int(std::size(PartOfFocus)) ? PartOfFocus[model.focus] : -1;
}

VLTAccessiblePart VLTCatalogView::accessiblePart(int key) const {
    const VLTCatalogModel& model = State.model();
    // Rectangles come from the last frame's Hits in canvas units and are mapped to widget
    // coordinates for the current size.
    const QTransform toWidget = VLTStyle::canvasTransform(QSizeF(size()));
    const auto widgetRect = [&](const QRectF& canvas) { return toWidget.mapRect(canvas); };
    const bool focused = accessibleFocus() == key;
    // Pressing a control does what a click on it does.
    const auto press = [this](int focus) {
        return [this, focus] {
            auto* view = const_cast<VLTCatalogView*>(this);
            view->State.hoverControl(focus, State.model().selected);
            view->handleNav(VLTNavSelect);
        };
    };
    // `shown` lets the details' optional buttons report themselves hidden while their key stays in
    // accessibleParts.
    const auto button = [&](const QString& name, const QRectF& rect, int focus, bool shown = true) {
        return VLTAccessiblePart{.role = QAccessible::PushButton,
                                 .name = name,
                                 .rect = widgetRect(rect),
                                 .focused = focused,
                                 .shown = shown,
                                 .press = press(focus)};
    };
    if (key >= FirstCard) {
        const int index = key - FirstCard;
        // A card key whose index is not below the games' count describes nothing.
        if (index >= model.games.size()) return {.role = QAccessible::NoRole};
        const VLTGame& card = model.games[index];
        return {.role = QAccessible::ListItem,
                .name = card.title,
                .description = VLTCatalogTexts::cardStatus(card, Activity->status(card)),
                .rect = widgetRect(Hits.cards.value(index)),
                .focused = focused,
                .selected = index == model.selected,
                .parent = Strip};
    }
    const VLTGame* selected = game();
    // The selected game's status, or a default status when none is selected; used by the details
    // and the primary button.
    const VLTGameStatus status = selected ? Activity->status(*selected) : VLTGameStatus{};
    switch (key) {
    case Credits: return button(VLTCatalogWords::tr("Credits"), Hits.credits, FocusCredits);
    case Account:
        return button(VLTCatalogTexts::accountButton(Services->profile()), Hits.account, FocusAccount);
    case Phone: return button(VLTCatalogWords::tr("Phone joystick"), Hits.phone, FocusPhone);
    case Genre:
        return button(model.genre.value_or(VLTCatalogWords::tr("All genres")), Hits.genre, FocusGenre);
    case Search: {
        VLTAccessiblePart part = button(VLTCatalogWords::tr("Search"), Hits.search, FocusSearch);
        part.description = model.query;
        return part;
    }
    case Strip: {
        VLTAccessiblePart part{.role = QAccessible::List,
                               .name = VLTCatalogWords::tr("Games"),
                               .rect = widgetRect({0, 104, 1024, 148})};
        for (int i = 0; i < model.games.size(); ++i)
            part.children.append(FirstCard + i);
        return part;
    }
    // Retry presses with the strip focus, as mousePressEvent does for a click on Retry.
    case Retry: return button(VLTCatalogWords::tr("Retry"), Hits.retry, FocusStrip);
    case Overlay:
        return {.role = QAccessible::Dialog,
                .name = OverlayName(model),
                .description = model.overlayMessage.value_or(ChoiceName(model)),
                .rect = widgetRect(Hits.overlay),
                .focused = focused};
    default: break;
    }
    // The remaining keys describe the selected game, so without one they are NoRole.
    if (!selected) return {.role = QAccessible::NoRole};
    switch (key) {
    case Details:
        return {.role = QAccessible::StaticText,
                .name = selected->title,
                .description = QStringList{VLTCatalogTexts::metaLine(*selected, nullptr), selected->summary,
                                           VLTCatalogTexts::statusLine(*selected, status)}
                                   .join("\n"),
                .rect = widgetRect({56, 268, 912, 264})};
    case Primary: return button(VLTCatalogTexts::primaryLabel(*selected, status), Hits.primary, FocusPrimary);
    case Delete: {
        VLTAccessiblePart part =
            button(VLTCatalogWords::tr("Delete"), Hits.secondary, FocusDelete, model.secondaryVisible);
        if (model.confirmDelete) part.description = VLTCatalogWords::tr("Delete? Select again");
        return part;
    }
    case ClearCard: {
        VLTAccessiblePart part =
            button(VLTCatalogWords::tr("Clear card"), Hits.card, FocusClearCard, model.cardVisible);
        if (model.confirmCard) part.description = VLTCatalogWords::tr("Clear? Select again");
        return part;
    }
    case RestoreCard: {
        VLTAccessiblePart part =
            button(VLTCatalogWords::tr("Restore save"), Hits.restore, FocusRestoreCard, model.restoreVisible);
        if (model.confirmRestore) part.description = VLTCatalogWords::tr("Restore? Select again");
        return part;
    }
    case Website: return button(VLTCatalogWords::tr("Website"), Hits.website, FocusWebsite);
    case Rate: {
        const std::optional<VLTRating> rating = Activity->rating(*selected);
        // The rate button shows the player's own rating, or 0 when no rating is known.
        return button(VLTCatalogTexts::rateButton(rating ? rating->mine : 0), Hits.rate, FocusRate);
    }
    case Share: return button(VLTCatalogWords::tr("Share"), Hits.share, FocusShare);
    case Report: return button(VLTCatalogWords::tr("Report"), Hits.report, FocusReport);
    default: return {.role = QAccessible::NoRole};
    }
}

void VLTCatalogView::AnnounceFocus() {
    const VLTCatalogModel& model = State.model();
    // Announced starts as four -1s, so the first call announces unless all four values are -1.
    // After that, only a change in focus, selection, overlay or choice is announced.
    const std::tuple<int, int, int, int> now{model.focus, model.selected, model.overlay, model.choice};
    if (now == Announced) return;
    Announced = now;
    VLTAccessibleFocus(this, accessibleFocus());
}
