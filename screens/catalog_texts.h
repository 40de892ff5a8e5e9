// The catalog screen's words that depend on state: button labels, status lines, notices. Kept apart
// from drawing so their rules are tested as plain functions.
#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "catalog/game.h"
#include "catalog/zip_info.h"
#include "screens/catalog_services.h"

// Where a game stands, as the details panel and its card show it.
struct VLTGameStatus {
    bool installed = false;
    bool update = false;
    bool downloading = false;
    bool checking = false;
    qint64 done = 0;
    qint64 total = 0;
    std::optional<QString> error = std::nullopt; // of the last download
    bool cardData = false;
    bool cardSynced = false; // signed in and the card equals the server's copy
};

// The catalog screen's translation context, for the files of its family that are no QObject: every
// text the screen shows is translated as "VLTCatalogView", whichever file draws it.
struct VLTCatalogWords {
    Q_DECLARE_TR_FUNCTIONS(VLTCatalogView)
};

namespace VLTCatalogTexts {

// Signed out: "Sign in". Signed in: the first word of the name (else the nickname) up to any "@",
// whole below 15 characters, else its first 13 and "…"; "Account" when that leaves nothing.
QString accountButton(const std::optional<QJsonObject>& profile);
QString searchButton(const QString& query);
QString genreButton(const std::optional<QString>& genre);
// Shown when no game matches while the catalog has games.
QString noMatch(const QString& query, const std::optional<QString>& genre);

QString cardStatus(const VLTGame& game, const VLTGameStatus& status);
QString statusLine(const VLTGame& game, const VLTGameStatus& status);
QString primaryLabel(const VLTGame& game, const VLTGameStatus& status);
// Author, year, genre and version joined by "  ·  " (from the package's own texts when it has
// them), then the input devices.
QString metaLine(const VLTGame& game, const VLTZipInfo* package);
// "  4.3  (12)": the average with one decimal, a dot whatever the locale, and the count.
QString ratingNumbers(const VLTRating& rating);
QString rateButton(qint64 myStars);

QString thanksForRating(const QString& title, qint64 stars);
QString thanksForReport(const QString& title);
// What Share put on the clipboard.
QString shared(const QString& title);
// A kept memory card is back in place.
QString restored(const QString& title);
QString notRestored();

QString lookingForGames();
QString offline();
// No catalog could be fetched nor was cached: names the server tried (the host and port of the
// catalog base `base`) and where another one is chosen.
QString noCatalog(const QString& base);
QString footer();

} // namespace VLTCatalogTexts
