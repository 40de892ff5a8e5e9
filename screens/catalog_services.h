// What the catalog screen asks of the online services and the memory-card store: the signed-in
// profile, ratings, rating and reporting, usage events, a game's web page and share text, removing
// a game from the library, and the card's state. One interface, so the screen's tests and golden pictures
// answer for the services themselves and the screen runs the same code either way.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "catalog/game.h"
#include "online/social.h"

class QMainWindow;

class VLTCatalogServices {
  public:
    using Ratings = std::function<void(std::optional<QHash<QString, VLTRating>>)>;
    using Rated = std::function<void(std::optional<VLTRating>, std::optional<QString> message)>;
    using Reported = std::function<void(std::optional<QString> message)>;

    virtual ~VLTCatalogServices() = default;

    // The signed-in player's profile, nothing when signed out.
    virtual std::optional<QJsonObject> profile() = 0;
    // Callbacks run on the main thread, later.
    virtual void ratings(Ratings done) = 0;
    virtual void rate(const VLTGame& game, int stars, Rated done) = 0;
    // `comment` is the player's words, "" for none.
    virtual void report(const VLTGame& game, const QString& reason, const QString& comment,
                        Reported done) = 0;
    virtual void track(const QString& type, const VLTGame& game) = 0;
    virtual QString pageUrl(const VLTGame& game) = 0;
    virtual QString shareText(const VLTGame& game) = 0;
    virtual void showPage(const VLTGame& game, QMainWindow* window) = 0;
    // Removes the game's cartridge from the library (its memory card stays).
    virtual void removeGame(const VLTGame& game) = 0;

    // The game's memory card: holds data; equals the copy on the server; delete it (here and there).
    virtual bool cardHasData(const VLTGame& game) = 0;
    virtual bool cardSynced(const VLTGame& game) = 0;
    virtual void removeCard(const VLTGame& game) = 0;
    // Cards kept aside (the save not chosen in a conflict, a card a restore replaced): whether
    // there are any, and putting the newest back in place of the card (false when it failed).
    virtual bool cardBackups(const VLTGame& game) = 0;
    virtual bool restoreCard(const VLTGame& game) = 0;
};
