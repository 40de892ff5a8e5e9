// Which catalog games the screen shows for a genre and a search text. Search ignores letter case
// and accents: "cafe" finds "Café". Each game's searchable text is folded once, when the catalog
// arrives, so a keystroke only compares folded texts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/game.h"

class VLTCatalogFilter {
  public:
    // The screen shows at most this many cards.
    static constexpr int MaxShown = 64;

    // Lower case without accents or other combining marks.
    static QString fold(const QString& text);
    // The folded search text split on white space, without empty pieces.
    static QStringList tokens(const QString& query);
    // The distinct non-empty genres of `games`, sorted ignoring case the way the user's language
    // sorts.
    static QStringList genresOf(const QList<VLTGame>& games);

    // Takes a new catalog, folds its searchable texts and gathers its genres.
    void setGames(const QList<VLTGame>& games);
    const QList<VLTGame>& games() const { return All; }
    const QStringList& genres() const { return Genres; }

    // The games of `genre` (all when none) whose folded "title summary author genre" contains every
    // token of `query`, in catalog order, at most MaxShown.
    QList<VLTGame> filter(const std::optional<QString>& genre, const QString& query) const;

  private:
    QList<VLTGame> All;
    QStringList Folded; // one per game of All
    QStringList Genres; // genresOf(All)
};
