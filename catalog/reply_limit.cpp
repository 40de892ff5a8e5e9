#include "catalog/reply_limit.h"

#include <QNetworkReply>
#include <QVariant>

namespace {

constexpr const char* ExceededProperty = "veltranoReadLimitExceeded";

// Aborted later, from the event loop: aborting inside the reply's own signal makes Qt report the
// end twice. The read buffer holds the reply to the limit meanwhile.
void Refuse(QNetworkReply* reply) {
    if (reply->property(ExceededProperty).toBool()) return;
    reply->setProperty(ExceededProperty, true);
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace

void VLTReadLimit::Apply(QNetworkReply* reply, qint64 limit) {
    // One byte past the limit is enough to know the answer is too large; Qt stops reading the
    // socket while that much waits unread.
    reply->setReadBufferSize(limit + 1);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) Refuse(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit] {
        if (reply->bytesAvailable() > limit) Refuse(reply);
    });
}

bool VLTReadLimit::Exceeded(const QNetworkReply* reply) {
    return reply->property(ExceededProperty).toBool();
}
