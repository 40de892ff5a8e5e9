/*
 * Holds the catalog screen's state machine, which turns navigation presses, typing, hovering and
 * clicks into changes of the model and into actions for the caller to carry out. New games go
 * through the filter in `showGames`, and `applyFilter` and `SetShown` rebuild the shown list,
 * keeping the selection by game id. `handleNav` sends a press to the open overlay, the header or
 * the details. After each press it drops stale confirmations and scrolls the selected card into
 * sight. Two-press confirmations share `Generation` with `expireConfirmation`, and replies to
 * rating and reporting come back through `finishRequest`, matched by game id.
 */
#include "screens/catalog_state.h"

#include <algorithm>
#include <cmath>

#include "contract/reports.h"
#include "navigation/navigation.h"
#include "screens/catalog_texts.h"
#include "screens/text_entry.h"

namespace {} // namespace

// Only the five header buttons count as outside the details, so the strip and every details button
// return true.
bool VLTCatalogModel::inDetails() const {
    switch (focus) {
    case FocusCredits:
    case FocusAccount:
    case FocusPhone:
    case FocusSearch:
    case FocusGenre: return false;
    default: return true;
    }
}

void VLTCatalogState::showGames(const QList<VLTGame>& games) {
    Filter.setGames(games);
    applyFilter();
}

void VLTCatalogState::applyFilter() {
    // A genre that the new games no longer have is dropped, so the filter never applies a genre
    // the genres overlay could not offer.
    if (Model.genre && !Filter.genres().contains(*Model.genre)) Model.genre.reset();
    SetShown(Filter.filter(Model.genre, Model.query));
}

void VLTCatalogState::SetShown(const QList<VLTGame>& games) {
    // The selection is remembered by game id, not by index, so a new list keeps the same game
    // selected if it is still shown and falls back to the first card otherwise.
    const std::optional<QString> previous =
        Model.game() ? std::optional<QString>(Model.game()->gameId) : std::nullopt;
    Model.games = games.mid(0, VLTCatalogFilter::MaxShown);
    // Scrolling restarts at zero, and the `keepSelectionVisible` call at the end then brings a
    // kept selection back into sight.
    Model.scrollX = 0;
    Model.selected = 0;
    if (previous)
        for (int i = 0; i < Model.games.size(); ++i)
            if (Model.games[i].gameId == *previous) {
                Model.selected = i;
                break;
            }
    // Focus on a details button moves to the strip, or to the search button when nothing is shown,
    // since the details may now show another game or none; header focus stays where it is.
    if (Model.inDetails() && Model.focus != FocusStrip)
        Model.focus = Model.games.isEmpty() ? FocusSearch : FocusStrip;
    keepSelectionVisible();
}

void VLTCatalogState::select(int index) {
    // Moving to another card disarms a pending delete, so a press armed for one game cannot delete
    // another.
    if (index != Model.selected) Model.confirmDelete = false;
    Model.selected = index;
}

// All three flags are false without a selected game, and while a download runs the secondary, card
// and restore buttons are hidden.
void VLTCatalogState::updateVisibility(const VLTSelectionFacts& facts) {
    const bool game = Model.game() != nullptr;
    Model.secondaryVisible = game && facts.installed && !facts.downloading;
    Model.cardVisible = game && !facts.downloading && facts.cardData;
    Model.restoreVisible = game && !facts.downloading && facts.cardBackups;
}

VLTCatalogAction VLTCatalogState::handleNav(int nav, const VLTSelectionFacts& facts) {
    // An open overlay takes every press, and the details' visibility is not refreshed meanwhile.
    if (Model.overlay != OverlayNone) return OverlayNav(nav);
    // Refreshed before `DetailsNav`, so `DetailsOrder` walks exactly the buttons that are shown.
    updateVisibility(facts);
    const bool any = !Model.games.isEmpty();
    VLTCatalogAction action = VLTCatalogAction::None;
    // Back from the strip or the header first clears any query or genre, and that is all the press
    // does. For example, with the query "ninja" and focus on Credits, Back empties the query and
    // moves focus to the strip.
    if (nav == VLTNavBack && (Model.focus == FocusStrip || !Model.inDetails()) && ClearFilters())
        return action;
    switch (Model.focus) {
    case FocusStrip:
        // Up from the strip lands on Credits, the rightmost header button. Select with no games
        // and a retry on offer asks for a retry, and Down or Select with games enters the details
        // at the primary button.
        if (nav == VLTNavUp)
            Model.focus = FocusCredits;
        else if (nav == VLTNavSelect && !any && Model.retryOffered)
            action = VLTCatalogAction::Retry;
        else if ((nav == VLTNavDown || nav == VLTNavSelect) && any)
            Model.focus = FocusPrimary;
        else if (nav == VLTNavLeft && Model.selected > 0)
            select(Model.selected - 1);
        else if (nav == VLTNavRight && Model.selected + 1 < Model.games.size())
            select(Model.selected + 1);
        break;
    case FocusCredits:
    case FocusAccount:
    case FocusPhone:
    case FocusGenre:
    case FocusSearch: action = HeaderNav(nav); break;
    default: action = DetailsNav(nav, facts); break;
    }
    // Only the focused control keeps its confirmation: `confirmDelete` survives only on Delete,
    // `confirmCard` only on the card's clear button, and `confirmRestore` only on restore.
    if (Model.focus == FocusDelete) {
        Model.confirmCard = false;
    } else {
        Model.confirmDelete = false;
        if (Model.focus != FocusClearCard) Model.confirmCard = false;
    }
    if (Model.focus != FocusRestoreCard) Model.confirmRestore = false;
    keepSelectionVisible();
    return action;
}

VLTCatalogAction VLTCatalogState::HeaderNav(int nav) {
    // Left and right walk the header's buttons, laid out right to left: Credits, Account, Phone
    // joystick, genre, search.
    static constexpr int Order[] = {FocusCredits, FocusAccount, FocusPhone, FocusGenre, FocusSearch};
    // `HeaderNav` is reached only with header focus, so the focus is found in `Order`.
    const int position = int(std::find(std::begin(Order), std::end(Order), Model.focus) - std::begin(Order));
    switch (nav) {
    case VLTNavDown:
        // Down leaves the header only when the strip has something to focus: games, or the retry
        // offer.
        if (!Model.games.isEmpty() || Model.retryOffered) Model.focus = FocusStrip;
        return VLTCatalogAction::None;
    case VLTNavLeft:
        // The buttons are laid right to left, so Left steps forward in `Order`: from Credits (0)
        // to Account (1). At Search (4), Left does nothing.
        if (position + 1 < int(std::size(Order))) Model.focus = Order[position + 1];
        return VLTCatalogAction::None;
    case VLTNavRight:
        if (position > 0) Model.focus = Order[position - 1];
        return VLTCatalogAction::None;
    case VLTNavSelect:
        switch (Model.focus) {
        case FocusCredits: return VLTCatalogAction::Credits;
        case FocusAccount: return VLTCatalogAction::Account;
        case FocusPhone: return VLTCatalogAction::PhonePad;
        case FocusGenre: OpenGenres(); return VLTCatalogAction::None;
        default: openSearch(); return VLTCatalogAction::None;
        }
    default: return VLTCatalogAction::None;
    }
}

QList<int> VLTCatalogState::DetailsOrder() const {
    // Mirrors the details buttons left to right, with the optional ones only while visible. An
    // installed game with card data and no backups gives Primary, Delete, ClearCard, Website,
    // Rate, Share, Report.
    QList<int> order{FocusPrimary};
    if (Model.secondaryVisible) order.append(FocusDelete);
    if (Model.cardVisible) order.append(FocusClearCard);
    if (Model.restoreVisible) order.append(FocusRestoreCard);
    order.append({FocusWebsite, FocusRate, FocusShare, FocusReport});
    return order;
}

VLTCatalogAction VLTCatalogState::DetailsNav(int nav, const VLTSelectionFacts& facts) {
    const QList<int> order = DetailsOrder();
    // A focus missing from the order, such as a button just hidden, counts as the first entry:
    // Right then moves to the second entry, and Left leaves focus as it is.
    const int i = std::max<int>(0, order.indexOf(Model.focus));
    switch (nav) {
    case VLTNavLeft:
        if (i > 0) Model.focus = order[i - 1];
        return VLTCatalogAction::None;
    case VLTNavRight:
        if (i + 1 < order.size()) Model.focus = order[i + 1];
        return VLTCatalogAction::None;
    case VLTNavUp:
    case VLTNavBack: Model.focus = FocusStrip; return VLTCatalogAction::None;
    case VLTNavSelect:
        // Without a selected game, Select does nothing.
        if (!Model.game()) return VLTCatalogAction::None;
        switch (Model.focus) {
        case FocusPrimary: return VLTCatalogAction::Primary;
        case FocusDelete:
            return Arm(Model.confirmDelete, VLTCatalogAction::ArmDelete, VLTCatalogAction::Delete);
        case FocusClearCard:
            return Arm(Model.confirmCard, VLTCatalogAction::ArmClearCard, VLTCatalogAction::ClearCard);
        case FocusRestoreCard:
            return Arm(Model.confirmRestore, VLTCatalogAction::ArmRestoreCard, VLTCatalogAction::RestoreCard);
        case FocusWebsite: return VLTCatalogAction::Website;
        case FocusRate: return OpenOverlay(OverlayRate, facts);
        case FocusShare: return VLTCatalogAction::Share;
        default: return OpenOverlay(OverlayReport, facts);
        }
    default: return VLTCatalogAction::None;
    }
}

// On the first press the flag is set, `Generation` goes up and the armed action is returned. A
// second press while armed clears the flag, returns focus to the primary button and returns the
// real action.
VLTCatalogAction VLTCatalogState::Arm(bool& flag, VLTCatalogAction armed, VLTCatalogAction act) {
    if (flag) {
        flag = false;
        Model.focus = FocusPrimary;
        return act;
    }
    flag = true;
    ++Generation;
    return armed;
}

void VLTCatalogState::expireConfirmation(int generation) {
    // Only the most recent arming can expire: a caller holding an older generation is ignored,
    // because every later arming raised `Generation`.
    if (generation != Generation) return;
    Model.confirmDelete = false;
    Model.confirmCard = false;
    Model.confirmRestore = false;
}

VLTCatalogAction VLTCatalogState::OpenOverlay(int overlay, const VLTSelectionFacts& facts) {
    // The game is copied into `overlayGame`, so a later reply is matched to it even if the
    // selection changes. `DetailsNav` checks that a game exists before calling this.
    Model.overlayGame = *Model.game();
    Model.overlayMessage.reset();
    Model.sending = false;
    Model.reportArmed = false;
    Model.reportComment.clear();
    if (facts.signedIn) {
        Model.overlay = overlay;
        // Rating starts at the player's own stars when there are any, otherwise at 5. Signed out,
        // the sign-in overlay opens instead and remembers whether a report was asked for.
        Model.choice = overlay == OverlayRate ? (facts.myStars > 0 ? int(facts.myStars) : 5) : 0;
    } else {
        Model.overlay = OverlaySignIn;
        Model.choice = 0;
        Model.overlayForReport = overlay == OverlayReport;
    }
    return VLTCatalogAction::None;
}

void VLTCatalogState::openSearch() {
    // Kept so that Back from the search overlay can restore the query as it was.
    QueryBefore = Model.query;
    Model.querySelected = false;
    Model.overlay = OverlaySearch;
    Model.focus = FocusSearch;
}

void VLTCatalogState::OpenGenres() {
    Model.genres = Filter.genres();
    // Choice 0 is "all genres", so genre `i` of the list is choice `i + 1`. A genre missing from
    // the list gives `indexOf` -1, which becomes choice 0.
    Model.choice = Model.genre ? int(Model.genres.indexOf(*Model.genre)) + 1 : 0;
    Model.genreTop = 0;
    KeepChoiceInSight();
    Model.overlay = OverlayGenres;
    Model.focus = FocusGenre;
}

bool VLTCatalogState::ClearFilters() {
    if (Model.query.isEmpty() && !Model.genre) return false;
    Model.query.clear();
    Model.genre.reset();
    applyFilter();
    Model.focus = FocusStrip;
    keepSelectionVisible();
    return true;
}

void VLTCatalogState::KeepChoiceInSight() {
    // Keeps the choice within the `GenreRows` rows shown from `genreTop`: a choice below them
    // becomes the last row, and one above them becomes the top row. `std::clamp` needs `GenreRows`
    // to be at least 1.
    Model.genreTop = std::clamp(Model.genreTop, Model.choice - GenreRows + 1, Model.choice);
}

void VLTCatalogState::CloseOverlay() {
    Model.overlay = OverlayNone;
    Model.overlayGame.reset();
}

void VLTCatalogState::ChooseGenre() {
    Model.genre = Model.choice == 0 ? std::nullopt : std::optional<QString>(Model.genres[Model.choice - 1]);
    CloseOverlay();
    applyFilter();
    // When the genre leaves nothing to show, focus stays on the genre button instead of an empty
    // strip.
    Model.focus = Model.games.isEmpty() ? FocusGenre : FocusStrip;
    keepSelectionVisible();
}

void VLTCatalogState::EndSearch() {
    CloseOverlay();
    Model.focus = Model.games.isEmpty() ? FocusSearch : FocusStrip;
    keepSelectionVisible();
}

// Bounds are inclusive; {0, -1} means there are no choices. Genres run up to the list's size
// because 0 stands for all genres.
std::pair<int, int> VLTCatalogState::choiceRange() const {
    switch (Model.overlay) {
    case OverlayRate: return {1, 5};
    case OverlayReport: return {0, 3};
    case OverlaySignIn: return {0, 1};
    case OverlayGenres: return {0, int(Model.genres.size())};
    default: return {0, -1};
    }
}

VLTCatalogAction VLTCatalogState::OverlayNav(int nav) {
    // While a request is out, every press is ignored, Back included, so the overlay stays open
    // until `finishRequest`.
    if (Model.sending) return VLTCatalogAction::None;
    const auto [first, last] = choiceRange();
    if (Model.overlay == OverlaySearch) {
        if (nav == VLTNavBack) {
            // Back from the search restores the query from before it opened and filters again,
            // while Select keeps the typed query.
            Model.query = QueryBefore;
            applyFilter();
            CloseOverlay();
            Model.focus = FocusSearch;
        } else if (nav == VLTNavSelect) {
            EndSearch();
        }
        return VLTCatalogAction::None;
    }
    // Rate and sign-in choose left and right; report and genres up and down.
    const bool across = Model.overlay == OverlayRate || Model.overlay == OverlaySignIn;
    // The choice moves only within `choiceRange`; at either end the press leaves it unchanged.
    if (nav == (across ? VLTNavLeft : VLTNavUp) && Model.choice > first)
        --Model.choice;
    else if (nav == (across ? VLTNavRight : VLTNavDown) && Model.choice < last)
        ++Model.choice;
    if (Model.overlay == OverlayGenres) {
        KeepChoiceInSight();
        if (nav == VLTNavSelect)
            ChooseGenre();
        else if (nav == VLTNavBack)
            CloseOverlay();
        return VLTCatalogAction::None;
    }
    // Any press other than Select clears the message and disarms the report, so a report whose
    // reason changed must be confirmed again.
    if (nav != VLTNavSelect) {
        Model.overlayMessage.reset();
        Model.reportArmed = false;
    }
    if (nav == VLTNavBack) CloseOverlay();
    return nav == VLTNavSelect ? SubmitOverlay() : VLTCatalogAction::None;
}

VLTCatalogAction VLTCatalogState::SubmitOverlay() {
    switch (Model.overlay) {
    case OverlaySignIn: {
        // Choice 0 means signing in, which the caller handles as the account action; choice 1 only
        // closes the overlay.
        const bool signIn = Model.choice == 0;
        CloseOverlay();
        return signIn ? VLTCatalogAction::Account : VLTCatalogAction::None;
    }
    case OverlayRate:
        Model.sending = true;
        Model.overlayMessage = VLTCatalogWords::tr("Saving…");
        return VLTCatalogAction::SendRating;
    case OverlayReport:
        // A report is asked for once more before it goes: one stray press sends nothing.
        if (!Model.reportArmed) {
            Model.reportArmed = true;
            Model.overlayMessage = VLTCatalogWords::tr("Send this report? Select again to send it.");
            return VLTCatalogAction::None;
        }
        Model.sending = true;
        Model.overlayMessage = VLTCatalogWords::tr("Sending…");
        return VLTCatalogAction::SendReport;
    default: return VLTCatalogAction::None;
    }
}

bool VLTCatalogState::finishRequest(const QString& gameId, const std::optional<QString>& error) {
    const bool waiting = Model.overlay == OverlayRate || Model.overlay == OverlayReport;
    // A reply for a game other than the open overlay's is ignored and returns false, for instance
    // after the player closed the overlay or opened another one.
    if (!waiting || !Model.overlayGame || Model.overlayGame->gameId != gameId) return false;
    Model.sending = false;
    // On failure the overlay stays open with the reason; on success it closes.
    if (error)
        Model.overlayMessage = (Model.overlay == OverlayRate ? VLTCatalogWords::tr("Could not save it: %1")
                                                             : VLTCatalogWords::tr("Could not send it: %1"))
                                   .arg(*error);
    else
        CloseOverlay();
    return true;
}

bool VLTCatalogState::typeInSearch(const QString& text) {
    if (Model.overlay != OverlaySearch) return false;
    const QString before = Model.query;
    // With the query selected, whatever is typed replaces it (a deletion just clears it).
    if (Model.querySelected && !text.isEmpty()) {
        Model.querySelected = false;
        Model.query.clear();
        // A first key of delete (127) or backspace (8) only clears the selected query. Any other
        // text is typed into the now empty query below.
        if (text.front() == QChar(127) || text.front() == QChar(8)) {
            applyFilter();
            return true;
        }
    }
    VLTTypeInto(Model.query, text, MaxQueryLength);
    // Text that leaves the query unchanged returns false and skips filtering again.
    if (Model.query == before) return false;
    applyFilter();
    return true;
}

bool VLTCatalogState::typeInComment(const QString& text) {
    if (Model.overlay != OverlayReport || Model.sending) return false;
    // Only printable characters count as writing, so pure deletions or control keys do not switch
    // the report's reason.
    const bool writes =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 31 && c != QChar(127); });
    if (!VLTTypeInto(Model.reportComment, text, contract::ReportCommentLimit)) return false;
    // Words are the comment of "Something else"; a report changed after the question is asked again.
    if (writes) Model.choice = OtherReason;
    // Any change to the comment disarms the report and clears the message, so the confirming
    // question is asked again.
    Model.reportArmed = false;
    Model.overlayMessage.reset();
    return true;
}

void VLTCatalogState::selectAllSearch() {
    Model.querySelected = Model.overlay == OverlaySearch && !Model.query.isEmpty();
}

void VLTCatalogState::deleteSearchWord() {
    if (Model.overlay != OverlaySearch) return;
    // With the whole query selected, deleting a word clears all of it.
    if (Model.querySelected) return clearSearch();
    // The blanks before the cursor, then the word before them.
    qsizetype end = Model.query.size();
    // For "space ninja  " (13 characters), the blanks take `end` to 11, the word takes it to 6,
    // and "space " remains.
    while (end > 0 && Model.query[end - 1].isSpace())
        --end;
    while (end > 0 && !Model.query[end - 1].isSpace())
        --end;
    Model.query.truncate(end);
    applyFilter();
}

void VLTCatalogState::clearSearch() {
    if (Model.overlay != OverlaySearch) return;
    Model.querySelected = false;
    Model.query.clear();
    applyFilter();
}

void VLTCatalogState::hoverControl(int focus, int cardIndex) {
    // Hovering elsewhere drops a pending delete or restore, and hovering a card selects it through
    // `select`.
    if (focus != FocusDelete) Model.confirmDelete = false;
    if (focus != FocusRestoreCard) Model.confirmRestore = false;
    Model.focus = focus;
    if (focus == FocusStrip) select(cardIndex);
}

void VLTCatalogState::hoverChoice(int choice) {
    if (!Model.sending) Model.choice = choice;
}

VLTCatalogAction VLTCatalogState::clickChoice(int choice) {
    if (Model.sending) return VLTCatalogAction::None;
    Model.choice = choice;
    // A click chooses and then acts as Select, so a report still needs two clicks and a rating is
    // sent on the first.
    return OverlayNav(VLTNavSelect);
}

void VLTCatalogState::clickOutsideOverlay() {
    if (Model.sending) return;
    // A click outside the search keeps the typed query, unlike Back; other overlays just close.
    // Nothing happens while a request is out.
    if (Model.overlay == OverlaySearch)
        EndSearch();
    else
        CloseOverlay();
}

double VLTCatalogState::maxScroll() const {
    // The row's length is the number of cards times the pitch, less 16, less the strip's width,
    // floored at zero; a row that fits never scrolls.
    return std::max(0.0, Model.games.size() * CardPitch - 16 - StripWidth);
}

void VLTCatalogState::scrollBy(double delta) {
    // `delta` is subtracted, so a positive delta scrolls toward the first card.
    Model.scrollX = std::clamp(Model.scrollX - delta, 0.0, maxScroll());
    // The details show the selected game, so its card stays in sight: the selection follows the
    // strip to the nearest card wholly inside the window.
    if (!Model.inDetails() || !Model.game()) return;
    // `first` is the lowest card whose left edge is in sight, and `last` the highest whose right
    // edge is. The selection is clamped between them, and `last` is capped at the final game.
    const int first = int(std::ceil(Model.scrollX / CardPitch));
    const int last = int(std::floor((Model.scrollX + StripWidth - CardWidth) / CardPitch));
    select(std::clamp(Model.selected, first, std::min(last, int(Model.games.size()) - 1)));
}

void VLTCatalogState::keepSelectionVisible() {
    if (!Model.inDetails() || !Model.game()) return;
    // Scrolls as little as possible: a card off to the left is aligned with the strip's left edge,
    // and one off to the right with its right edge.
    const double left = Model.selected * CardPitch;
    if (left < Model.scrollX)
        Model.scrollX = left;
    else if (left + CardWidth > Model.scrollX + StripWidth)
        Model.scrollX = left + CardWidth - StripWidth;
}
