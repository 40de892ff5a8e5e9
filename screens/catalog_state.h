// The catalog screen's state and its rules, without any window: which games are shown, which card
// is selected, which control has the focus, the card strip's scroll, the open overlay and the
// two-press confirmations. The view feeds it commands and facts about the selected game and
// carries out the actions it answers with (downloads, requests, other screens).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/game.h"
#include "screens/catalog_filter.h"

// The control that has the focus.
enum VLTCatalogFocus : int {
    FocusStrip = 0,
    FocusPrimary = 1,
    FocusDelete = 2,
    FocusCredits = 3,
    FocusAccount = 4,
    FocusPhone = 5,
    FocusWebsite = 6,
    FocusRate = 7,
    FocusShare = 8,
    FocusReport = 9,
    FocusClearCard = 10,
    FocusSearch = 11,
    FocusGenre = 12,
    FocusRestoreCard = 13, // shown while the game's memory card has backups
};

enum VLTCatalogOverlay : int {
    OverlayNone = 0,
    OverlayRate = 1,
    OverlayReport = 2,
    OverlaySignIn = 3,
    OverlaySearch = 4,
    OverlayGenres = 5,
};

// What the view has to do after a command.
enum class VLTCatalogAction {
    None,
    Primary,        // play, download, update, cancel or retry the selected game
    ArmDelete,      // first press of Delete: start the 4-second window for the second
    ArmClearCard,   // the same for Clear card
    Delete,         // second press: remove the game from the library
    ClearCard,      // second press: delete the memory card
    ArmRestoreCard, // first press of Restore save
    RestoreCard,    // second press: put the newest backup in place of the memory card
    Website,        // show the game's web page
    Share,          // share the game
    Credits,        // open the credits screen
    Account,        // open the account screen
    PhonePad,       // open the phone pairing sheet
    SendRating,     // send the overlay's stars for the overlay's game
    SendReport,     // send the overlay's report reason for the overlay's game
    Retry,          // fetch the catalog again (offered while there is none to show)
};

// What the view knows about the selected game when a command arrives.
struct VLTSelectionFacts {
    bool installed = false;
    bool downloading = false;
    bool cardData = false;
    bool cardBackups = false; // kept memory cards the player can restore
    bool signedIn = false;
    qint64 myStars = 0;
};

// Everything the screen draws from; changed only through VLTCatalogState.
struct VLTCatalogModel {
    QList<VLTGame> games; // shown: filtered, at most 64
    std::optional<QString> genre;
    QString query;
    bool querySelected = false; // Ctrl+A in the search: the next key replaces the whole query
    QStringList genres;         // offered by the genre overlay
    int genreTop = 0;           // the genre list's first row in sight (0 is "All genres")
    int selected = 0;
    int focus = FocusStrip;
    double scrollX = 0;
    int overlay = OverlayNone;
    std::optional<VLTGame> overlayGame;
    bool overlayForReport = false;
    int choice = 0;
    bool sending = false;
    bool reportArmed = false; // the report's reason was chosen once: the next select sends it
    QString reportComment;    // the player's words with "Something else", "" for none
    std::optional<QString> overlayMessage;
    bool confirmDelete = false;
    bool confirmCard = false;
    bool confirmRestore = false;
    bool secondaryVisible = false;
    bool cardVisible = false;
    // No catalog at all could be loaded: the strip's place offers Retry, focused with the strip.
    bool retryOffered = false;
    bool restoreVisible = false;

    // The selected game, nothing when the selection is outside the shown games.
    const VLTGame* game() const {
        return selected >= 0 && selected < games.size() ? &games[selected] : nullptr;
    }
    // The focus is on the strip or in the details panel.
    bool inDetails() const;
};

class VLTCatalogState {
  public:
    static constexpr int MaxQueryLength = 40;
    // "Something else", the one report reason that carries the player's comment.
    static constexpr int OtherReason = 3;
    // The genre list shows this many rows ("All genres" and 11 genres) and scrolls beyond them.
    static constexpr int GenreRows = 12;
    // The strip: card pitch, card width and the window the cards scroll in.
    static constexpr double CardPitch = 205;
    static constexpr double CardWidth = 189;
    static constexpr double StripWidth = 912;

    const VLTCatalogModel& model() const { return Model; }
    const QList<VLTGame>& allGames() const { return Filter.games(); }

    // A new catalog: filtered again, keeping the selected game when it is still shown.
    void showGames(const QList<VLTGame>& games);
    void applyFilter();
    void select(int index);

    // Whether Delete and Clear card are offered for the selected game.
    void updateVisibility(const VLTSelectionFacts& facts);
    // Whether Retry is offered (the catalog could not be fetched and none is cached).
    void offerRetry(bool offered) { Model.retryOffered = offered && Filter.games().isEmpty(); }
    // A navigation command (VLTNav), with what the view knows about the selected game.
    VLTCatalogAction handleNav(int nav, const VLTSelectionFacts& facts);
    // Text typed while the search overlay is open: DEL (127) or backspace (8) removes the last
    // character sequence, function keys (U+F700 to U+F8FF) and control characters are ignored.
    // True when the query changed.
    bool typeInSearch(const QString& text);
    // Text typed while the report overlay is open goes into its comment (by VLTTypeInto's rules),
    // which belongs to "Something else": writing chooses that reason. True when the comment changed.
    bool typeInComment(const QString& text);
    // The comment sent with the report: the player's words when the reason is "Something else".
    QString reportCommentToSend() const {
        return Model.choice == OtherReason ? Model.reportComment.trimmed() : QString();
    }
    // Opens the search overlay (the "/" key, Ctrl+F).
    void openSearch();
    // The search's editing commands, as in any text field: select all (Ctrl+A), delete the last
    // word (Ctrl+Backspace), clear (the clear control).
    void selectAllSearch();
    void deleteSearchWord();
    void clearSearch();

    // The 4-second confirmation window of the arming with this generation ran out.
    void expireConfirmation(int generation);
    int confirmationGeneration() const { return Generation; }

    // A rating or report answer for `gameId`: false when the overlay has been closed or moved to
    // another game meanwhile (the answer is dropped). Otherwise the overlay stays open with the
    // error, or closes on success.
    bool finishRequest(const QString& gameId, const std::optional<QString>& error);

    // Mouse: the control (and card) under the pointer takes the focus; with an overlay open, the
    // choice under it is highlighted.
    void hoverControl(int focus, int cardIndex);
    void hoverChoice(int choice);
    // A click on an overlay's choice: highlighted, then chosen.
    VLTCatalogAction clickChoice(int choice);
    // A click outside the overlay's panel: closes it, or completes the search.
    void clickOutsideOverlay();
    // The choices the open overlay offers: the first and the last.
    std::pair<int, int> choiceRange() const;

    // The wheel moved the strip by `delta` canvas units (positive moves the cards right). While the
    // focus is on the strip or in the details, the selection moves to a card left in sight.
    void scrollBy(double delta);
    // Scrolls so the selected card lies inside the strip window while the focus is on the strip or
    // in the details. Every operation that changes the games, the selection or the focus ends
    // with it, so the details never describe a card out of sight.
    void keepSelectionVisible();
    double maxScroll() const;

  private:
    void SetShown(const QList<VLTGame>& games);
    VLTCatalogAction DetailsNav(int nav, const VLTSelectionFacts& facts);
    VLTCatalogAction HeaderNav(int nav);
    VLTCatalogAction OverlayNav(int nav);
    // Back with a search or genre on and no overlay: both are cleared.
    bool ClearFilters();
    VLTCatalogAction OpenOverlay(int overlay, const VLTSelectionFacts& facts);
    void OpenGenres();
    // Scrolls the genre list so the chosen row is in sight.
    void KeepChoiceInSight();
    void CloseOverlay();
    void ChooseGenre();
    void EndSearch();
    VLTCatalogAction SubmitOverlay();
    VLTCatalogAction Arm(bool& flag, VLTCatalogAction armed, VLTCatalogAction act);
    QList<int> DetailsOrder() const;

    VLTCatalogFilter Filter;
    VLTCatalogModel Model;
    QString QueryBefore;
    int Generation = 0;
};
