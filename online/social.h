// The application's own web API: star ratings of games, reports about games, deletion of the
// player's account and anonymous usage events; also the address of a game's page on the website,
// the text offered when sharing a game, and the read-only sheet that shows that page.
//
// Stateless: any number of calls may be in flight. Every callback runs on the main thread; call
// these from the main thread. Requests that identify the player carry the access token of
// VLTAccount.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "catalog/game.h"
#include "navigation/navigation.h"

class QMainWindow;

// A game's rating summary.
struct VLTRating {
    double average = 0; // average stars of all players
    qint64 count = 0;   // how many players rated
    qint64 mine = 0;    // the signed-in player's own stars, 0 when not rated

    // From an answer's rating object (`rating`, `ratings`, `mine`); nothing for a non-object.
    static std::optional<VLTRating> from(const QJsonValue& value);
};

// Labels for 0 to 5 stars; index 0 is the empty text. Untranslated: VLTSocial::starWord() gives
// the text to show.
extern const char* const StarWords[6];

// Report reasons in the order they are offered: the code sent to the server, the label shown
// (untranslated: VLTSocial::reasonLabel() gives the text to show).
extern const QList<QPair<QString, const char*>> VLTReportReasons;

class VLTSocial {
  public:
    using Answer = std::function<void(std::optional<QJsonObject> answer, int status)>;
    using Message = std::function<void(std::optional<QString> message)>;

    // The API base ($VELTRANO_API, else the website's "/api/veltrano/"); ends in "/".
    static QString api();

    // The common request: asks VLTAccount for a token on every call; with none and
    // `needsAccount`, answers (nothing, 401) without sending anything. Otherwise sends `method`
    // to api() + `path` (20 s idle time-out) with the token as a bearer and `body` as JSON, and
    // answers with the decoded object (when the body is one) and the HTTP status (0: no answer).
    static void call(const QString& method, const QString& path, const std::optional<QJsonObject>& body,
                     bool needsAccount, Answer done);

    // Every game's rating by gameId (with the player's own stars when signed in), or nothing when
    // the list could not be fetched.
    static void ratings(std::function<void(std::optional<QHash<QString, VLTRating>>)> done);
    // Rates `game` with 1 to 5 stars: the game's new rating, or a message.
    static void rate(const VLTGame& game, int stars,
                     std::function<void(std::optional<VLTRating>, std::optional<QString> message)> done);
    // Reports `game` with one of the VLTReportReasons codes and the player's comment ("" for none,
    // and then the request is the same as without comments); a message on failure.
    static void report(const VLTGame& game, const QString& reason, const QString& comment, Message done);
    // Deletes the player's account on the server; a message on failure. On success the caller
    // signs out (VLTAccount::signOut); the account file is not touched here.
    static void deleteAccount(Message done);
    // Sends a usage event ("play", "download", "share") without any token; fire and forget.
    static void track(const QString& type, const VLTGame& game);

    // The game's page on the website: catalog base + "games/" + gameId + "/".
    static QString pageUrl(const VLTGame& game);
    // The text offered with the page address when sharing the game.
    static QString shareText(const VLTGame& game);
    // The label of `stars` (0 to 5, clamped) and of the report reason at `index`, in the player's
    // language.
    static QString starWord(qint64 stars);
    static QString reasonLabel(qsizetype index);
    // The message shown for a failed API answer.
    static QString ErrorText(const std::optional<QJsonObject>& answer, int status);

    // Shows the game's page read-only in a sheet over `window`; does nothing when the window
    // already has a sheet (this one, or another such as the pairing sheet).
    static void showPage(const VLTGame& game, QMainWindow* window);
    // A pad command for the shown web sheet: up and down scroll the page, select and back close
    // it, left and right do nothing. False (not consumed) when no web sheet is shown.
    static bool webSheetNav(VLTNav nav);
};
