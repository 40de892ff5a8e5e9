#include "catalog/download.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <unistd.h>

#include "catalog/download_install.h"
#include "catalog/library.h"
#include "catalog/network_session.h"

namespace {

// A fast transfer delivers blocks far more often than the screen needs redrawing.
constexpr qint64 ProgressIntervalMs = 150;

// Qt stops reading the socket while this much waits unread, so a disk slower than the network
// cannot make the whole body pile up in memory. Blocks are read into one buffer of this size
// that is reused: at loopback speed, a fresh allocation per block (and its page faults) costs
// more than the copy.
constexpr qint64 BlockSize = 1 << 20;

QString SaveFailed() {
    return QCoreApplication::translate("VLTDownload", "could not save the game");
}

QString TooLarge() {
    return QCoreApplication::translate("VLTDownload", "the server sent more than the game's size");
}

// A catalog without the size still bounds what a server can write to disk: no cartridge the
// console can load, nor a package the zip reader can open, is larger.
constexpr qint64 UnknownSizeLimit = qint64(4) << 30;
QString TimedOut() {
    return QCoreApplication::translate("VLTDownload", "the request timed out");
}

// Checking a whole game takes seconds. The checks queue on a thread of their own, so that the
// pictures and package descriptions on the global pool never wait behind two of them. The pool
// belongs to the application, which waits for a running check when it goes.
QThreadPool& CheckPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

} // namespace

VLTDownload::VLTDownload(const VLTGame& game, Progress progress, Finished finished,
                         std::chrono::milliseconds idleTimeout)
    : Game(game), IdleTimeout(idleTimeout), ProgressCallback(std::move(progress)),
      FinishedCallback(std::move(finished)), Total(game.downloadSize) {}

VLTDownload::~VLTDownload() {
    EndTransfer();
}

void VLTDownload::start() {
    const QString part = VLTLibrary::partPath(Game);
    qint64 size = QFileInfo(part).size(); // 0 when there is no partial file
    // More than the whole file cannot be a prefix of it: start over.
    if (size > Game.downloadSize) {
        QFile::remove(part);
        size = 0;
    }
    Done = size;
    if (size > 0 && size == Game.downloadSize)
        Verify();
    else
        Request(size);
}

void VLTDownload::cancel() {
    Cancelled = true;
    EndTransfer();
}

void VLTDownload::Request(qint64 resumeFrom) {
    QNetworkRequest request(QUrl(Game.downloadUrl));
    // Qt's transfer time-out restarts whenever data moves, so it is an idle time-out.
    request.setTransferTimeout(static_cast<int>(IdleTimeout.count()));
    // The file on disk must hold exactly the bytes served, or a later range could not continue
    // it; this also keeps Qt from decompressing the body on the fly.
    request.setRawHeader("Accept-Encoding", "identity");
    if (resumeFrom > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(resumeFrom) + "-");
    // A manager of its own for every download: nothing cached, cookies forgotten with it.
    Session = VLTNetwork::newSession();
    Reply = Session->get(request);
    Reply->setReadBufferSize(BlockSize);
    connect(Reply, &QNetworkReply::metaDataChanged, this, &VLTDownload::AcceptResponse);
    connect(Reply, &QNetworkReply::readyRead, this, &VLTDownload::ReceiveData);
    connect(Reply, &QNetworkReply::finished, this, &VLTDownload::TransferEnded);
}

// Looks at the status of the final answer once, before its first data is kept. False when the
// transfer was rejected and the download has finished.
bool VLTDownload::AcceptResponse() {
    if (Responded) return true;
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt reports the head of a redirect that it goes on to follow; the answer that counts is the
    // one at the end of the redirects. A redirect Qt does not follow ends the reply and counts.
    const bool redirect =
        (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        Reply->hasRawHeader("Location");
    if (redirect && !Reply->isFinished()) return true;
    Responded = true;
    if (status != 200 && status != 206) {
        EndTransfer();
        Finish(QCoreApplication::translate("VLTDownload", "the server answered %1").arg(status));
        return false;
    }
    // 200 is the whole file whatever was asked for; 206 continues the bytes already held.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (status == 200) {
        Done = 0;
        mode |= QIODevice::Truncate;
    } else {
        mode |= QIODevice::Append;
    }
    const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
    BodyEnd = length.isValid() ? Done + length.toLongLong() : -1;
    if (BodyEnd > Limit()) {
        Overflow();
        return false;
    }
    Out.setFileName(VLTLibrary::partPath(Game));
    if (!Out.open(mode)) {
        EndTransfer();
        Finish(SaveFailed());
        return false;
    }
    return true;
}

void VLTDownload::ReceiveData() {
    // Nothing of a redirect's own answer is kept.
    if (!AcceptResponse() || !Responded) return;
    Block.resize(BlockSize);
    for (qint64 count; (count = Reply->read(Block.data(), BlockSize)) > 0; Done += count) {
        if (Done + count > Limit()) {
            Overflow();
            return;
        }
        if (Out.write(Block.data(), count) != count) {
            EndTransfer();
            Finish(SaveFailed());
            return;
        }
    }
    if (!LastReport || LastReport->hasExpired(ProgressIntervalMs)) {
        LastReport.emplace();
        LastReport->start();
        ProgressCallback();
    }
}

void VLTDownload::TransferEnded() {
    // An answer without a body may end without any metadata or data event before this one.
    if (Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !AcceptResponse()) return;
    // Qt sometimes ends a reply whose connection closed before the announced length as if it had
    // succeeded. Checking it would then delete the bytes that did arrive, so it counts as the
    // dropped connection it is, described in Qt's own words for one.
    std::optional<QString> failure;
    if (Reply->error() == QNetworkReply::OperationCanceledError)
        // Only the idle time-out cancels a reply this download still listens to (its own cancel
        // disconnects first); Qt would describe it as "Operation canceled", which misleads.
        failure = TimedOut();
    else if (Reply->error() != QNetworkReply::NoError)
        failure = Reply->errorString();
    else if (BodyEnd >= 0 && Done < BodyEnd)
        failure = QCoreApplication::translate("QHttp", "Connection closed");
    // Written to disk before the check reads it back and installs it, so that a crash soon after
    // cannot leave an installed cartridge with missing contents.
    if (Out.isOpen()) fsync(Out.handle());
    EndTransfer();
    if (failure)
        Finish(failure);
    else
        Verify();
}

// Closes the partial file and lets go of the session. The reply is disconnected first, so nothing
// it still reports reaches this download. Deleting the session aborts a transfer still running;
// it is deleted later because this may run inside one of its reply's signals (aborting there makes
// Qt report a second error for the same reply).
void VLTDownload::EndTransfer() {
    Out.close();
    if (Reply != nullptr) {
        Reply->disconnect(this);
        Reply = nullptr;
    }
    if (Session != nullptr) {
        Session->deleteLater();
        Session = nullptr;
    }
}

qint64 VLTDownload::Limit() const {
    return Total > 0 ? Total : UnknownSizeLimit;
}

// More than the catalog's size is not the game the catalog describes, and a server that keeps
// sending must not fill the disk: the transfer stops, and what it wrote cannot be resumed from.
void VLTDownload::Overflow() {
    EndTransfer();
    QFile::remove(VLTLibrary::partPath(Game));
    Done = 0;
    Finish(TooLarge());
}

void VLTDownload::waitForChecks() {
    CheckPool().waitForDone();
}

void VLTDownload::Verify() {
    Checking = true;
    ProgressCallback();
    // The result comes back to the main thread; it is dropped when the download was cancelled or
    // is gone by then.
    CheckPool().start([self = QPointer<VLTDownload>(this), game = Game] {
        std::optional<QString> message = VerifyAndInstall(game);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, message = std::move(message)] {
                if (self && !self->Cancelled) self->Finish(message);
            },
            Qt::QueuedConnection);
    });
}

// The callback is taken before it is called, so a second finish does nothing.
void VLTDownload::Finish(std::optional<QString> message) {
    const Finished callback = std::exchange(FinishedCallback, nullptr);
    if (callback) callback(std::move(message));
}
