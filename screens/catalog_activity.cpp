/*
 * Keeps the catalog screen's state apart from drawing. load() shows the catalog cached on disk,
 * asks the server for the current one with a timeout and a size limit, and asks the services for
 * ratings. CatalogArrived saves a good reply to disk and then chooses between the fresh list and
 * an offline or no-catalog notice. Downloads sit in a map keyed by game id: StartDownload adds an
 * entry, and either a cancel in primary or the download's own completion callback removes it.
 * Package metadata is read on the thread pool and cached by path and modification time.
 * Asynchronous callbacks hold a QPointer, so they do nothing once the activity has been destroyed.
 */
#include "screens/catalog_activity.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>

#include "catalog/download.h"
#include "catalog/library.h"
#include "catalog/reply_limit.h"
#include "navigation/navigation.h"
#include "online/online_settings.h"
#include "style/screen_style.h"

namespace {

// How long a notice from showNotice stays before its timer clears it, unless a newer notice has
// bumped the generation in the meantime.
constexpr int NoticeMilliseconds = 6000;
// Passed to setTransferTimeout: a stalled request ends with an error, and CatalogArrived treats
// that as a failed fetch.
constexpr int CatalogTimeoutMilliseconds = 20000;

} // namespace

// Base is read here and again at each load(), so the cached and the fetched catalog are parsed
// against the same base.
VLTCatalogActivity::VLTCatalogActivity(VLTCatalogServices& services, Listener listener)
    : Services(services), Changed(std::move(listener)), Base(VLTOnlineSettings::catalogBase()) {}

VLTCatalogActivity::~VLTCatalogActivity() = default;

void VLTCatalogActivity::load() {
    // The server may have changed since the last load (the player chose another one).
    Base = VLTOnlineSettings::catalogBase();
    // The cached copy is shown before any network answer; a missing or unparsable file is skipped
    // and the screen waits for the fetch.
    QFile cached(VLTLibrary::catalogPath());
    if (cached.open(QIODevice::ReadOnly))
        if (const auto games = VLTGame::parse(cached.readAll(), Base)) {
            // HaveGames only ever turns on, so once any non-empty list has been shown, a later
            // failed fetch reports offline rather than no catalog.
            HaveGames = HaveGames || !games->isEmpty();
            Changed.games(*games);
        }
    // This notice has no timer; it stays until CatalogArrived clears or replaces it.
    SetNotice(VLTCatalogTexts::lookingForGames(), VLTStyle::SecondaryText);
    Loading = true;
    Failed = false;

    QNetworkRequest request(QUrl(Base + "catalog.json"));
    // The HTTP cache is bypassed; the catalog file on disk already serves as the offline copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(CatalogTimeoutMilliseconds);
    QNetworkReply* reply = Network.get(request);
    VLTReadLimit::Apply(reply, VLTReadLimit::Catalog);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still emitting finished, so it is freed only after this lambda returns.
        reply->deleteLater();
        // A body cut short (or refused for its size) is no catalog, whatever it parses as.
        const bool whole = reply->error() == QNetworkReply::NoError;
        // An erroring reply passes an empty body, which CatalogArrived counts as a failure
        // whatever the status code says.
        CatalogArrived(whole ? VLTReadLimit::Body(reply) : QByteArray(),
                       reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    });
    // Ratings are fetched alongside the catalog; their outcome never touches Loading or Failed.
    loadRatings();
}

void VLTCatalogActivity::CatalogArrived(const QByteArray& data, int status) {
    // Only a non-empty body with status 200 is parsed; a 304, or a 200 with an empty body, gives
    // nullopt and marks the fetch failed.
    const std::optional<QList<VLTGame>> games =
        !data.isEmpty() && status == 200 ? VLTGame::parse(data, Base) : std::nullopt;
    Loading = false;
    Failed = !games;
    if (games) {
        // Replaced whole, so a crash mid-write never leaves half a catalog for the next start.
        QSaveFile file(VLTLibrary::catalogPath());
        // If open or the full write fails, commit is skipped, QSaveFile discards its temporary
        // file and the previous catalog stays on disk, while the fresh games are still shown.
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size()) file.commit();
        HaveGames = HaveGames || !games->isEmpty();
        SetNotice(std::nullopt, 0);
        Changed.games(*games);
    } else {
        // With games already on screen the player keeps them and sees the offline notice;
        // otherwise the notice names the base that gave nothing.
        SetNotice(HaveGames ? VLTCatalogTexts::offline() : VLTCatalogTexts::noCatalog(Base), VLTStyle::Gold);
    }
    // Runs on both branches, so the change to Loading and Failed always reaches the screen.
    Changed.changed();
}

// Bumping NoticeGeneration invalidates every pending showNotice timer, so an older timeout never
// wipes a newer or cleared notice.
void VLTCatalogActivity::SetNotice(std::optional<QString> text, QRgb color) {
    Notice = std::move(text);
    NoticeColor = color;
    ++NoticeGeneration;
}

void VLTCatalogActivity::showNotice(const QString& text, QRgb color) {
    SetNotice(text, color);
    // The captured generation is the one SetNotice just set. For example, notice A sets 3 and
    // notice B sets 4 within six seconds; A's timer then sees 3 != 4 and leaves B alone.
    QTimer::singleShot(NoticeMilliseconds, this, [this, generation = NoticeGeneration] {
        if (generation != NoticeGeneration) return;
        Notice.reset();
        Changed.changed();
    });
    Changed.changed();
}

void VLTCatalogActivity::loadRatings() {
    // A counter, not a flag: when calls overlap (load and then loadRatings), ratingsPending stays
    // true until the last one answers.
    ++RatingsPending;
    Services.ratings([activity = QPointer(this)](std::optional<QHash<QString, VLTRating>> ratings) {
        if (!activity) return;
        --activity->RatingsPending;
        // A failed fetch keeps the previous ratings but still reports a change, so the pending
        // state gets redrawn.
        if (!ratings) return activity->Changed.changed();
        // Replaces the whole table, so a game missing from the answer loses its rating.
        activity->Ratings = *ratings;
        activity->Changed.changed();
    });
}

VLTGameStatus VLTCatalogActivity::status(const VLTGame& game) const {
    VLTGameStatus status;
    status.installed = VLTLibrary::isInstalled(game);
    status.update = status.installed && VLTLibrary::hasUpdate(game);
    // Having an entry in Downloads is what makes a game downloading, including while the download
    // is still checking.
    if (const auto found = Downloads.find(game.gameId); found != Downloads.end()) {
        status.downloading = true;
        status.checking = found->second->checking();
        status.done = found->second->done();
        status.total = found->second->total();
    }
    // An error stays until primary is pressed again for that game.
    if (const auto error = Errors.constFind(game.gameId); error != Errors.constEnd()) status.error = *error;
    status.cardData = Services.cardHasData(game);
    // Asks the services about sync only when the card holds data and a profile is present.
    status.cardSynced = status.cardData && Services.profile() && Services.cardSynced(game);
    return status;
}

std::optional<VLTRating> VLTCatalogActivity::rating(const VLTGame& game) const {
    const auto found = Ratings.constFind(game.gameId);
    return found == Ratings.constEnd() ? std::nullopt : std::optional<VLTRating>(*found);
}

// Never blocks: returns the metadata once it has been read, and null while the read is pending or
// when the package had none. The first call for a key schedules the read.
const VLTZipInfo* VLTCatalogActivity::package(const VLTGame& game) {
    const QString path = VLTLibrary::romPath(game);
    const QFileInfo file(path);
    // Seconds with six decimals: a file modified 12.5 s past the epoch gives "path:12.500000".
    // Replacing the file gives a new key, and so a fresh read.
    const QString key =
        path + ":" + QString::number(file.lastModified().toMSecsSinceEpoch() / 1000.0, 'f', 6);
    // A cached nullopt means the package said nothing; it is returned as null and never read
    // again.
    if (const auto found = Packages.constFind(key); found != Packages.constEnd())
        return found->has_value() ? &**found : nullptr;
    // Prevents a second read of the same key while the first is still in flight.
    if (PackagesLoading.contains(key)) return nullptr;
    PackagesLoading.insert(key);
    // Reading a package blocks; the answer comes back to the main thread.
    QThreadPool::globalInstance()->start([activity = QPointer(this), key, path] {
        std::optional<VLTZipInfo> info = VLTZipInfo::read(path);
        // The lambda is posted to the application object, so it runs on the main thread's event
        // loop; Packages and PackagesLoading are changed only there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [activity, key, info = std::move(info)] {
            if (!activity) return;
            activity->Packages.insert(key, info);
            activity->PackagesLoading.remove(key);
            activity->Changed.changed();
        });
    });
    return nullptr;
}

void VLTCatalogActivity::primary(const VLTGame& game) {
    // A press on a game that is downloading cancels it. The entry leaves the map at once, and the
    // object is freed once control returns to the event loop.
    if (const auto running = Downloads.find(game.gameId); running != Downloads.end()) {
        running->second->cancel();
        running->second->deleteLater();
        Downloads.erase(running);
        Changed.changed();
        return;
    }
    // Clears an earlier error, so a retry starts with a clean status line.
    Errors.remove(game.gameId);
    // An installed, current game plays; an installed game with an update, or one not installed,
    // goes on to a download.
    if (VLTLibrary::isInstalled(game) && !VLTLibrary::hasUpdate(game)) {
        Services.track("play", game);
        if (VLTShell* shell = VLTApp()) shell->playGame(game);
        return;
    }
    StartDownload(game);
}

void VLTCatalogActivity::StartDownload(const VLTGame& game) {
    // Both callbacks check this pointer before touching the activity.
    const QPointer<VLTCatalogActivity> activity(this);
    auto* download = new VLTDownload(
        game,
        [activity] {
            if (activity) activity->Changed.changed();
        },
        [activity, game](std::optional<QString> message) {
            if (!activity) return;
            // The lookup tolerates an entry that a cancel in primary has already removed.
            if (const auto finished = activity->Downloads.find(game.gameId);
                finished != activity->Downloads.end()) {
                // Called from inside the download: it goes once the call has returned.
                finished->second->deleteLater();
                activity->Downloads.erase(finished);
            }
            // A message means the download failed and is kept for status(); nullopt means success,
            // which is tracked.
            if (message)
                activity->Errors.insert(game.gameId, *message);
            else
                activity->Services.track("download", game);
            activity->Changed.changed();
        });
    // As a child of the activity, any download still in the map is destroyed with it.
    download->setParent(this);
    // Inserted before start(), so a completion reported during start() still finds and removes its
    // own entry.
    Downloads.emplace(game.gameId, download);
    download->start();
    Changed.changed();
}

void VLTCatalogActivity::remove(const VLTGame& game) {
    Services.removeGame(game);
    Changed.changed();
}

void VLTCatalogActivity::clearCard(const VLTGame& game) {
    Services.removeCard(game);
    Changed.changed();
}

void VLTCatalogActivity::restoreCard(const VLTGame& game) {
    if (Services.restoreCard(game))
        showNotice(VLTCatalogTexts::restored(game.title), VLTStyle::Green);
    else
        showNotice(VLTCatalogTexts::notRestored(), VLTStyle::Red);
}

// When finished returns false, the result no longer matters: nothing is stored and no notice or
// change follows.
void VLTCatalogActivity::rate(const VLTGame& game, int stars, Finished finished) {
    Services.rate(game, stars,
                  [activity = QPointer(this), game, stars, finished = std::move(finished)](
                      std::optional<VLTRating> rating, std::optional<QString> message) {
                      if (!activity) return;
                      // On failure the error is the server's message, or an empty string when
                      // there is none; finished can therefore tell failure from success by
                      // presence alone.
                      const std::optional<QString> error =
                          rating ? std::nullopt : std::optional<QString>(message.value_or(QString()));
                      if (!finished(error)) return;
                      if (rating) {
                          // The returned rating is stored at once, so the stars and counts update
                          // without another fetch.
                          activity->Ratings.insert(game.gameId, *rating);
                          activity->showNotice(VLTCatalogTexts::thanksForRating(game.title, stars),
                                               VLTStyle::Green);
                      }
                      activity->Changed.changed();
                  });
}

void VLTCatalogActivity::report(const VLTGame& game, const QString& reason, const QString& comment,
                                Finished finished) {
    Services.report(
        game, reason, comment,
        [activity = QPointer(this), game, finished = std::move(finished)](std::optional<QString> message) {
            // Nothing happens when the activity is gone or when finished says the answer no longer
            // matters; a notice appears only on success.
            if (!activity || !finished(message)) return;
            if (!message) activity->showNotice(VLTCatalogTexts::thanksForReport(game.title), VLTStyle::Green);
            activity->Changed.changed();
        });
}

void VLTCatalogActivity::share(const VLTGame& game) {
    Services.track("share", game);
    // Share text and page address go on two lines, so both paste together.
    QGuiApplication::clipboard()->setText(Services.shareText(game) + "\n" + Services.pageUrl(game));
    showNotice(VLTCatalogTexts::shared(game.title), VLTStyle::Green);
}
