#include "catalog/images.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWidget>
#include <mutex>

#include "catalog/network_session.h"
#include "catalog/reply_limit.h"

namespace {

// Process-wide and touched only on the main thread: lookups happen while drawing, and the workers
// post their results there. Each address has at most one load in flight, so no two workers ever
// write the same cache file.
struct ImageCache {
    QHash<QString, QImage> memory;                                // never emptied while the process runs
    QSet<QString> loading;                                        // addresses whose fetch has not completed
    QHash<QString, std::chrono::steady_clock::time_point> failed; // when each failed fetch ended
    VLTImages::Clock now = [] { return std::chrono::steady_clock::now(); };
};

ImageCache& Cache() {
    static ImageCache cache;
    return cache;
}

// One HTTP session for every picture, living on the main thread until the application goes; a
// fetch still running then is aborted with it.
QNetworkAccessManager& Network() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) network = VLTNetwork::newSession();
    return *network;
}

template <typename Work> void OnWorker(Work work) {
    QThreadPool::globalInstance()->start(std::move(work));
}

template <typename Work> void OnMainThread(Work work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// The view is held weakly: one closed before its picture arrives is simply not redrawn.
void Remember(const QString& url, const QImage& picture, const QPointer<QWidget>& view) {
    Cache().memory.insert(url, picture);
    if (view) view->update();
}

// Replaces the file in one step, so a reader never sees half a picture; failures leave the old one.
void WriteAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
}

// On a worker: decodes what the server sent and keeps it on disk when it differs from the disk
// copy, then tells the main thread. An empty `body` (failed fetch, other status) or one that does
// not decode changes neither copy.
void Keep(const QString& url, const QByteArray& diskBytes, const QByteArray& body,
          const QPointer<QWidget>& view) {
    const QImage picture = QImage::fromData(body);
    const bool changed = !picture.isNull() && body != diskBytes;
    if (changed) {
        WriteAtomically(VLTImages::diskPath(url), body);
        VLTImages::trimDisk(VLTImages::DiskLimit);
    }
    OnMainThread([url, picture, changed, view] {
        ImageCache& cache = Cache();
        cache.loading.remove(url);
        if (picture.isNull()) {
            cache.failed.insert(url, cache.now());
            return;
        }
        cache.failed.remove(url);
        if (!changed && cache.memory.contains(url)) return;
        Remember(url, picture, view);
    });
}

// On the main thread: a plain GET on every first use in a run, so a picture changed on the server
// replaces the disk copy.
void Fetch(const QString& url, const QByteArray& diskBytes, const QPointer<QWidget>& view) {
    QNetworkReply* reply = Network().get(QNetworkRequest(QUrl(url)));
    VLTReadLimit::Apply(reply, VLTReadLimit::Picture);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url, diskBytes, view] {
        reply->deleteLater();
        const bool fetched = reply->error() == QNetworkReply::NoError &&
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        const QByteArray body = fetched ? VLTReadLimit::Body(reply) : QByteArray();
        OnWorker([url, diskBytes, body, view] { Keep(url, diskBytes, body, view); });
    });
}

// On a worker: the disk copy is decoded here so drawing never waits for it, shown as soon as it
// is, and then revalidated.
void Load(const QString& url, const QPointer<QWidget>& view) {
    QFile file(VLTImages::diskPath(url));
    const QByteArray diskBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage diskPicture = QImage::fromData(diskBytes);
    // Its time of use, by which the disk copies are trimmed.
    if (!diskPicture.isNull())
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    OnMainThread([url, diskBytes, diskPicture, view] {
        if (!diskPicture.isNull()) Remember(url, diskPicture, view);
        Fetch(url, diskBytes, view);
    });
}

} // namespace

QImage VLTImages::image(const QString& url, QWidget* view) {
    if (url.isEmpty()) return {};
    ImageCache& cache = Cache();
    if (const auto found = cache.memory.constFind(url); found != cache.memory.constEnd()) return *found;
    if (cache.loading.contains(url)) return {};
    if (const auto failed = cache.failed.constFind(url);
        failed != cache.failed.constEnd() && cache.now() - *failed < RetryAfter)
        return {};
    cache.loading.insert(url);
    OnWorker([url, view = QPointer<QWidget>(view)] { Load(url, view); });
    return {};
}

bool VLTImages::loading(const QString& url) {
    return Cache().loading.contains(url);
}

bool VLTImages::idle() {
    return Cache().loading.isEmpty();
}

void VLTImages::useClock(Clock now) {
    Cache().now = std::move(now);
}

QString VLTImages::diskPath(const QString& url) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Veltrano/images";
    QDir().mkpath(folder);
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256);
    return folder + '/' + QString::fromLatin1(digest.first(12).toHex());
}

void VLTImages::trimDisk(qint64 limit) {
    // Workers write pictures side by side; one trim at a time.
    static std::mutex trimming;
    const std::lock_guard lock(trimming);
    QDir folder(QFileInfo(diskPath("")).path());
    // Newest first: what is kept is counted from the front, the rest goes.
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Time);
    qint64 kept = 0;
    for (const QFileInfo& file : files) {
        kept += file.size();
        if (kept > limit) QFile::remove(file.absoluteFilePath());
    }
}
