// The catalog screen's work that is not drawing: the catalog document (the cached copy at once,
// the current one from the site), the downloads in progress for the whole run, the ratings, what
// installed packages say about themselves, and the notice line. The screen owns one and asks it
// for what to show; it runs without any widget, so its tests drive it on an event loop alone.
// Everything that reaches outside (the library's removal, the memory card, the web API, the other
// screens) goes through the screen's services and the shell.
#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <optional>

#include "catalog/zip_info.h"
#include "screens/catalog_services.h"
#include "screens/catalog_texts.h"

class VLTDownload;

class VLTCatalogActivity : public QObject {
  public:
    struct Listener {
        // Something shown changed (a download's progress, a notice, ratings, a package read).
        std::function<void()> changed;
        // A catalog to show: the cached one at start, then the current one when it arrives.
        std::function<void(const QList<VLTGame>&)> games;
    };

    // `services` outlive the activity (the screen owns both). Nothing happens until load().
    VLTCatalogActivity(VLTCatalogServices& services, Listener listener);
    ~VLTCatalogActivity() override;

    // Shows the cached catalog, fetches the current one, and fetches the ratings. Again to retry.
    void load();
    // Fetches the ratings again.
    void loadRatings();
    // True while a ratings request has not answered.
    bool ratingsPending() const { return RatingsPending > 0; }

    // The current catalog is on its way; it could not be fetched the last time.
    bool loading() const { return Loading; }
    bool failed() const { return Failed; }
    const std::optional<QString>& notice() const { return Notice; }
    QRgb noticeColor() const { return NoticeColor; }
    // A notice that leaves after six seconds (unless another replaces it first).
    void showNotice(const QString& text, QRgb color);

    // Where the game stands: installed, downloading, failed, its memory card.
    VLTGameStatus status(const VLTGame& game) const;
    std::optional<VLTRating> rating(const VLTGame& game) const;
    // What the installed package says about itself; null while it is being read (the activity
    // reports a change when it has been) or when it says nothing.
    const VLTZipInfo* package(const VLTGame& game);

    // The primary action: cancels a running download, plays an installed game that is current,
    // else downloads (or updates, or retries) it.
    void primary(const VLTGame& game);
    void remove(const VLTGame& game);
    void clearCard(const VLTGame& game);
    // Puts the newest backup in place of the memory card, and says whether it could.
    void restoreCard(const VLTGame& game);
    // Sends the stars; `finished` gets the error (nothing on success) and answers whether the
    // answer still matters (the overlay that asked is still open for the game).
    using Finished = std::function<bool(const std::optional<QString>& error)>;
    void rate(const VLTGame& game, int stars, Finished finished);
    // `comment` ("" for none) goes with the reason.
    void report(const VLTGame& game, const QString& reason, const QString& comment, Finished finished);
    // No share picker here (and a menu would trap pad players): the text and the page's address go
    // to the clipboard, ready to paste anywhere.
    void share(const VLTGame& game);

  private:
    void CatalogArrived(const QByteArray& data, int status);
    void SetNotice(std::optional<QString> text, QRgb color);
    void StartDownload(const VLTGame& game);

    VLTCatalogServices& Services;
    Listener Changed;
    QString Base;
    bool HaveGames = false;
    bool Loading = false;
    int RatingsPending = 0;
    bool Failed = false;
    std::optional<QString> Notice;
    QRgb NoticeColor = 0;
    int NoticeGeneration = 0;
    std::map<QString, VLTDownload*> Downloads; // by gameId; children of the activity
    QHash<QString, QString> Errors;
    // Package metadata by "path:modification time"; nothing when the package has none.
    QHash<QString, std::optional<VLTZipInfo>> Packages;
    QSet<QString> PackagesLoading;
    QHash<QString, VLTRating> Ratings;
    QNetworkAccessManager Network;
};
