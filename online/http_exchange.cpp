#include "online/http_exchange.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <memory>

#include "catalog/network_session.h"
#include "catalog/reply_limit.h"

QByteArray VLTHttpAnswer::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {

QNetworkAccessManager& SharedSession() {
    // Created on first use from the main thread, which all requests are sent from.
    static QPointer<QNetworkAccessManager> session;
    if (!session) session = VLTNetwork::newSession();
    return *session;
}

bool IsTransportError(QNetworkReply::NetworkError error) {
    // Qt reports HTTP error statuses as errors too (201-499); only the connection-level codes
    // (refused, closed, time-out, TLS, ...) and the unknown network error mean no usable answer.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
           error == QNetworkReply::UnknownNetworkError;
}

VLTHttpAnswer AnswerOf(QNetworkReply& reply) {
    VLTHttpAnswer answer;
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An answer refused for its size was aborted: nothing of it is kept.
    answer.body = VLTReadLimit::Body(&reply);
    answer.headers = reply.rawHeaderPairs();
    if (VLTReadLimit::Exceeded(&reply))
        answer.transportError = QCoreApplication::translate("VLTHttp", "the server's answer is too large");
    else if (answer.status == 0 || IsTransportError(reply.error()))
        answer.transportError = reply.error() == QNetworkReply::OperationCanceledError
                                    ? QCoreApplication::translate("VLTHttp", "the request timed out")
                                    : reply.errorString();
    return answer;
}

} // namespace

QNetworkRequest VLTHttp::Request(const QString& address, int idleSeconds) {
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(idleSeconds * 1000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

void VLTHttp::Send(Session session, const QNetworkRequest& request, const QByteArray& method,
                   const QByteArray& body, qint64 limit, std::function<void(const VLTHttpAnswer&)> done) {
    QNetworkAccessManager* manager = &SharedSession();
    // A new manager starts with an empty cookie jar and no cache; it is deleted after its one
    // exchange, so nothing of it is kept.
    if (session == Session::Ephemeral) manager = VLTNetwork::newSession();
    // A request without a body is sent without one: Qt keeps reading the connection of an aborted
    // request that had a body to upload (an answer refused for its size would go on being read).
    QNetworkReply* reply = body.isEmpty() ? manager->sendCustomRequest(request, method)
                                          : manager->sendCustomRequest(request, method, body);
    VLTReadLimit::Apply(reply, limit);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, manager, session, done = std::move(done)] {
                         const VLTHttpAnswer answer = AnswerOf(*reply);
                         reply->deleteLater();
                         if (session == Session::Ephemeral) manager->deleteLater();
                         done(answer);
                     });
}

void VLTHttp::Post(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void VLTHttp::Background(std::function<void()> work, std::function<void()> then) {
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
        work();
        Post(std::move(then));
    });
}
