#include "catalog/reply_limit.h"

#include <QNetworkReply>
#include <QVariant>
#include <algorithm>

namespace {

constexpr const char* ExceededProperty = "veltranoReadLimitExceeded";

// Qt's reading thread may stop handing over data before a limited read buffer is full, and then
// waits for the buffer to be read before it goes on; an answer that never ends would sit there
// unread and unrefused for ever. So the body is moved out of the reply as it arrives, which keeps
// Qt reading, and the limit is counted here. Qt's own buffer only paces the transfer.
constexpr qint64 PaceBytes = 256 << 10;

class Collected : public QObject {
  public:
    Collected(QNetworkReply* reply, qint64 limit) : QObject(reply), Reply(reply), Limit(limit) {
        setObjectName(Name);
    }
    static constexpr const char* Name = "veltranoReadLimit";

    // Takes what the reply holds; false once the body is known to pass the limit.
    bool Drain() {
        if (Refused) return false;
        if (Reply->isOpen()) Body += Reply->readAll();
        if (Body.size() > Limit) Refuse(true);
        return !Refused;
    }

    // `now`: aborted inside the reply's data signal, since an abort posted for later lets Qt's
    // reading thread go on reading the connection (for ever, on a loaded machine) before it closes
    // it. Otherwise (from the head's signal, where an abort makes Qt never report the end) it is
    // posted to the event loop.
    void Refuse(bool now) {
        if (Refused) return;
        Refused = true;
        Body = QByteArray();
        Reply->setProperty(ExceededProperty, true);
        if (now)
            Reply->abort();
        else
            QMetaObject::invokeMethod(Reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply* const Reply;
    const qint64 Limit;
    QByteArray Body;
    bool Refused = false;
};

} // namespace

void VLTReadLimit::Apply(QNetworkReply* reply, qint64 limit) {
    reply->setReadBufferSize(std::min(limit + 1, PaceBytes));
    auto* collected = new Collected(reply, limit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, collected, [reply, collected, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) collected->Refuse(false);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, collected, [collected] { collected->Drain(); });
}

QByteArray VLTReadLimit::Body(QNetworkReply* reply) {
    auto* collected =
        dynamic_cast<Collected*>(reply->findChild<QObject*>(Collected::Name, Qt::FindDirectChildrenOnly));
    return collected->Drain() ? collected->Body : QByteArray();
}

bool VLTReadLimit::Exceeded(const QNetworkReply* reply) {
    return reply->property(ExceededProperty).toBool();
}
