#include "screens/catalog_texts.h"

#include <QRegularExpression>
#include <QStringList>

namespace VLTCatalogTexts {

namespace {

// Joins the non-empty parts with "  ·  ".
QString Append(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty()) kept.append(part);
    return kept.join(QStringLiteral("  ·  "));
}

// `preferred` unless it is empty.
QString Either(const QString& preferred, const QString& fallback) {
    return preferred.isEmpty() ? fallback : preferred;
}

QString Version(const QString& version) {
    return version.isEmpty() ? QString() : QStringLiteral("v") + version;
}

QString Shorten(const QString& text, int whole, int cut) {
    return text.size() < whole ? text : text.left(cut) + QStringLiteral("…");
}

} // namespace

QString accountButton(const std::optional<QJsonObject>& profile) {
    if (!profile) return QStringLiteral("Sign in");
    QString name = profile->value("name").toString().trimmed();
    if (name.isEmpty()) name = profile->value("nickname").toString().trimmed();
    name = name.section(QRegularExpression("\\s+"), 0, 0).section('@', 0, 0);
    return name.isEmpty() ? QStringLiteral("Account") : Shorten(name, 15, 13);
}

QString searchButton(const QString& query) {
    return query.isEmpty() ? QStringLiteral("🔍") : QStringLiteral("🔍 ") + Shorten(query, 13, 11);
}

QString genreButton(const std::optional<QString>& genre) {
    return genre.value_or(QStringLiteral("All genres")) + QStringLiteral(" ▾");
}

QString noMatch(const QString& query, const std::optional<QString>& genre) {
    if (query.isEmpty()) return QStringLiteral("No %1 games yet.").arg(genre.value_or(QString()));
    return QStringLiteral("No games match “%1”%2.")
        .arg(query, genre ? QStringLiteral(" in ") + *genre : QString());
}

QString cardStatus(const VLTGame& game, const VLTGameStatus& status) {
    if (status.downloading) return QStringLiteral("Downloading…");
    if (status.update) return QStringLiteral("Update available");
    if (status.installed) return QStringLiteral("● Ready to play");
    return game.downloadText();
}

QString statusLine(const VLTGame& game, const VLTGameStatus& status) {
    if (status.downloading && status.checking) return QStringLiteral("Checking the game…");
    if (status.downloading) {
        const qint64 percent = status.total > 0 ? 100 * status.done / status.total : 0;
        return QStringLiteral("Downloading… %1%  (%2 of %3)")
            .arg(QString::number(percent), VLTGame::mb(status.done), game.downloadText());
    }
    if (status.error) return QStringLiteral("Download failed: ") + *status.error;
    if (status.update) return QStringLiteral("A new version of this game is available.");
    if (status.installed && status.cardData)
        return status.cardSynced ? QStringLiteral("Downloaded. Plays offline.  ·  Memory card synced")
                                 : QStringLiteral("Downloaded. Plays offline.  ·  Memory card saved");
    if (status.installed) return QStringLiteral("Downloaded on this computer. Plays offline.");
    return QStringLiteral("Download %1 once, then play offline.").arg(game.downloadText());
}

QString primaryLabel(const VLTGame& game, const VLTGameStatus& status) {
    if (status.downloading) return QStringLiteral("Cancel");
    if (status.error) return status.installed ? QStringLiteral("Play") : QStringLiteral("Retry");
    if (status.update) return QStringLiteral("Update");
    if (status.installed) return QStringLiteral("Play");
    return QStringLiteral("Download  ·  ") + game.downloadText();
}

QString metaLine(const VLTGame& game, const VLTZipInfo* package) {
    const QString line =
        package ? Append({Either(package->author, game.author), Either(package->genre, game.genre),
                          Version(Either(package->version, game.version)), package->releaseDate,
                          package->license})
                : Append({game.author, game.year != 0 ? QString::number(game.year) : QString(), game.genre,
                          Version(game.version)});
    const QString inputs = game.inputsText();
    if (inputs.isEmpty()) return line;
    return line.isEmpty() ? inputs : line + QStringLiteral("      ") + inputs;
}

QString ratingNumbers(const VLTRating& rating) {
    // QString::number always writes a dot, whatever the user's locale.
    return QStringLiteral("  %1  (%2)").arg(QString::number(rating.average, 'f', 1)).arg(rating.count);
}

QString rateButton(qint64 myStars) {
    return myStars > 0 ? QStringLiteral("Yours ★%1").arg(myStars) : QStringLiteral("★ Rate");
}

QString thanksForRating(const QString& title, qint64 stars) {
    return QStringLiteral("Thanks! You gave %1 %2 star%3.")
        .arg(title, QString::number(stars), stars == 1 ? QString() : QStringLiteral("s"));
}

QString thanksForReport(const QString& title) {
    return QStringLiteral("Thanks, we will review %1.").arg(title);
}

QString shared(const QString& title) {
    return QStringLiteral("Copied %1 and its web address to the clipboard, ready to share.").arg(title);
}

QString restored(const QString& title) {
    return QStringLiteral("The earlier save of %1 is back. The one it replaced is kept as a backup.")
        .arg(title);
}

} // namespace VLTCatalogTexts
