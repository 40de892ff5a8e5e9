/*
 * Search folds text by canonical decomposition, dropping combining marks, then case folding.
 * setGames keeps, at the same index as each game, one folded string of its title, summary, author
 * and genre, plus the sorted genre list. filter walks games in catalog order, matches the genre
 * exactly, keeps a game only when every token is a substring of its folded text, and stops at
 * MaxShown.
 */
#include "screens/catalog_filter.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

QString VLTCatalogFilter::fold(const QString& text) {
    // Decomposed, an accented letter is its base letter and combining marks; drop the marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing)
            folded.append(c);
    }
    // Case folding comes after the marks are gone: "Café" becomes "cafe".
    return folded.toCaseFolded();
}

QStringList VLTCatalogFilter::tokens(const QString& query) {
    // A blank query yields no tokens, and all_of over none is true, so every game of the genre
    // matches.
    return fold(query).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

QStringList VLTCatalogFilter::genresOf(const QList<VLTGame>& games) {
    QSet<QString> seen;
    QStringList genres;
    for (const VLTGame& game : games)
        if (!game.genre.isEmpty() && !seen.contains(game.genre)) {
            // Duplicates are dropped on first sight; collation then decides the order.
            seen.insert(game.genre);
            genres.append(game.genre);
        }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(genres.begin(), genres.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return genres;
}

void VLTCatalogFilter::setGames(const QList<VLTGame>& games) {
    All = games;
    Folded.clear();
    Folded.reserve(games.size());
    for (const VLTGame& game : games)
        Folded.append(fold(game.title + ' ' + game.summary + ' ' + game.author + ' ' + game.genre));
    Genres = genresOf(games);
}

QList<VLTGame> VLTCatalogFilter::filter(const std::optional<QString>& genre, const QString& query) const {
    const QStringList wanted = tokens(query);
    QList<VLTGame> shown;
    // The walk stops as soon as MaxShown games are kept.
    for (qsizetype i = 0; i < All.size() && shown.size() < MaxShown; ++i) {
        // The genre is compared exactly, unfolded.
        if (genre && All[i].genre != *genre) continue;
        const QString& text = Folded[i];
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&](const QString& token) { return text.contains(token); }))
            shown.append(All[i]);
    }
    return shown;
}
