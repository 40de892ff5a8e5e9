/*
 * Builds the catalog screen's state-dependent texts as plain functions, each translated in the
 * "VLTCatalogView" context through VLTCatalogWords. Small private helpers join the non-empty parts
 * with a middle dot, fall back when a text is empty, put "v" before a version and cut long text
 * with an ellipsis. The status functions test the download, error, update and install flags in a
 * fixed order, and the first case that holds decides the text. No function keeps state, so the
 * view may call them in any order on every paint.
 */
#include "screens/catalog_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace VLTCatalogTexts {

namespace {

// Joins the non-empty parts with "  ·  ".
QString Append(const QStringList& parts) {
    // Empty parts are dropped so no separator is doubled or left dangling: {"Ann", "", "Puzzle"}
    // gives "Ann  ·  Puzzle", and all-empty parts give "".
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty()) kept.append(part);
    return kept.join(QStringLiteral("  ·  "));
}

// `preferred` unless it is empty.
QString Either(const QString& preferred, const QString& fallback) {
    return preferred.isEmpty() ? fallback : preferred;
}

// An empty version stays empty, so Append drops it instead of showing a lone "v".
QString Version(const QString& version) {
    return version.isEmpty() ? QString() : QStringLiteral("v") + version;
}

// Text shorter than `whole` is kept as is; otherwise its first `cut` characters and "…" are
// returned, so with 15 and 13 a 14-character name stays whole and a 15-character one becomes 13
// characters plus the ellipsis.
QString Shorten(const QString& text, int whole, int cut) {
    return text.size() < whole ? text : text.left(cut) + QStringLiteral("…");
}

} // namespace

QString accountButton(const std::optional<QJsonObject>& profile) {
    if (!profile) return VLTCatalogWords::tr("Sign in");
    // The trim comes before the split below, so that leading spaces cannot make the first word
    // empty.
    QString name = profile->value("name").toString().trimmed();
    if (name.isEmpty()) name = profile->value("nickname").toString().trimmed();
    // Keeps the first whitespace-separated word, then only what comes before any "@": "Jo Smith"
    // gives "Jo".
    name = name.section(QRegularExpression("\\s+"), 0, 0).section('@', 0, 0);
    return name.isEmpty() ? VLTCatalogWords::tr("Account") : Shorten(name, 15, 13);
}

QString searchButton(const QString& query) {
    // A query of 13 or more characters shows its first 11 and "…".
    return query.isEmpty() ? QStringLiteral("🔍") : QStringLiteral("🔍 ") + Shorten(query, 13, 11);
}

QString genreButton(const std::optional<QString>& genre) {
    return genre.value_or(VLTCatalogWords::tr("All genres")) + QStringLiteral(" ▾");
}

QString noMatch(const QString& query, const std::optional<QString>& genre) {
    // With no query, the message names only the genre.
    if (query.isEmpty()) return VLTCatalogWords::tr("No %1 games yet.").arg(genre.value_or(QString()));
    if (genre) return VLTCatalogWords::tr("No games match “%1” in %2.").arg(query, *genre);
    return VLTCatalogWords::tr("No games match “%1”.").arg(query);
}

QString cardStatus(const VLTGame& game, const VLTGameStatus& status) {
    // The download test comes first, so an installed game that is being updated reads
    // "Downloading…".
    if (status.downloading) return VLTCatalogWords::tr("Downloading…");
    if (status.update) return VLTCatalogWords::tr("Update available");
    if (status.installed) return VLTCatalogWords::tr("● Ready to play");
    return game.downloadText();
}

QString statusLine(const VLTGame& game, const VLTGameStatus& status) {
    // Checking only matters during a download.
    if (status.downloading && status.checking) return VLTCatalogWords::tr("Checking the game…");
    if (status.downloading) {
        // A zero total shows 0% instead of dividing by zero. The division is integral, so 150 of
        // 400 bytes shows 37.
        const qint64 percent = status.total > 0 ? 100 * status.done / status.total : 0;
        return VLTCatalogWords::tr("Downloading… %1%  (%2 of %3)")
            .arg(QString::number(percent), VLTGame::mb(status.done), game.downloadText());
    }
    // An error is only reached when no download is running, and it outranks the update and install
    // states.
    if (status.error) return VLTCatalogWords::tr("Download failed: %1").arg(*status.error);
    if (status.update) return VLTCatalogWords::tr("A new version of this game is available.");
    if (status.installed && status.cardData)
        return status.cardSynced ? VLTCatalogWords::tr("Downloaded. Plays offline.  ·  Memory card synced")
                                 : VLTCatalogWords::tr("Downloaded. Plays offline.  ·  Memory card saved");
    if (status.installed) return VLTCatalogWords::tr("Downloaded on this computer. Plays offline.");
    return VLTCatalogWords::tr("Download %1 once, then play offline.").arg(game.downloadText());
}

QString primaryLabel(const VLTGame& game, const VLTGameStatus& status) {
    if (status.downloading) return VLTCatalogWords::tr("Cancel");
    // An installed game still offers Play after a failed download; otherwise the button retries.
    if (status.error) return status.installed ? VLTCatalogWords::tr("Play") : VLTCatalogWords::tr("Retry");
    if (status.update) return VLTCatalogWords::tr("Update");
    if (status.installed) return VLTCatalogWords::tr("Play");
    return VLTCatalogWords::tr("Download  ·  %1").arg(game.downloadText());
}

QString metaLine(const VLTGame& game, const VLTZipInfo* package) {
    // With a package, each field prefers the package's text and falls back to the game's; the
    // release date takes the year's place and the license is added. Without one, the year appears
    // only when it is not 0.
    const QString line =
        package ? Append({Either(package->author, game.author), Either(package->genre, game.genre),
                          Version(Either(package->version, game.version)), package->releaseDate,
                          package->license})
                : Append({game.author, game.year != 0 ? QString::number(game.year) : QString(), game.genre,
                          Version(game.version)});
    const QString inputs = game.inputsText();
    if (inputs.isEmpty()) return line;
    // The input devices sit six spaces after the line, or stand alone when the line is empty.
    return line.isEmpty() ? inputs : line + QStringLiteral("      ") + inputs;
}

QString ratingNumbers(const VLTRating& rating) {
    // QString::number always writes a dot, whatever the user's locale.
    return QStringLiteral("  %1  (%2)").arg(QString::number(rating.average, 'f', 1)).arg(rating.count);
}

QString rateButton(qint64 myStars) {
    // Zero or fewer stars means the player has not rated the game yet.
    return myStars > 0 ? VLTCatalogWords::tr("Yours ★%1").arg(myStars) : VLTCatalogWords::tr("★ Rate");
}

QString thanksForRating(const QString& title, qint64 stars) {
    // Two whole sentences rather than an "s" added, so each language words its own number.
    if (stars == 1) return VLTCatalogWords::tr("Thanks! You gave %1 1 star.").arg(title);
    return VLTCatalogWords::tr("Thanks! You gave %1 %2 stars.").arg(title, QString::number(stars));
}

QString thanksForReport(const QString& title) {
    return VLTCatalogWords::tr("Thanks, we will review %1.").arg(title);
}

QString shared(const QString& title) {
    return VLTCatalogWords::tr("Copied %1 and its web address to the clipboard, ready to share.").arg(title);
}

QString lookingForGames() {
    return VLTCatalogWords::tr("Looking for new games…");
}

QString offline() {
    return VLTCatalogWords::tr("Offline: showing the games you already had.");
}

QString noCatalog(const QString& base) {
    return VLTCatalogWords::tr("The catalog server %1 did not answer. Check the connection and try again, or "
                               "choose another server with Catalog Server… in the Veltrano menu.")
        .arg(QUrl(base).authority());
}

QString footer() {
    return VLTCatalogWords::tr(
        "◀ ▶  choose a game     ▼  options     ↩ / A  select     esc / B  back     Ctrl+F  "
        "search     F11  full screen");
}

QString restored(const QString& title) {
    return VLTCatalogWords::tr("The earlier save of %1 is back. The one it replaced is kept as a backup.")
        .arg(title);
}

QString notRestored() {
    return VLTCatalogWords::tr("Could not restore the save. Nothing was changed.");
}

} // namespace VLTCatalogTexts
