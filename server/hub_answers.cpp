#include "server/hub_answers.h"

namespace hub {

namespace {

// How long a client is told to wait when the database is briefly unavailable.
constexpr int StorageRetrySeconds = 5;

// In both error forms at once: the API's client shows `error`, the sign-in's `error_description`.
HttpResponse retryLater(int status, const QString& text, int seconds) {
    HttpResponse response = HttpResponse::json(status, {{"error", text}, {"error_description", text}});
    response.setHeader("Retry-After", QByteArray::number(seconds));
    return response;
}

} // namespace

HttpResponse signInNeeded() {
    return HttpResponse::error(401, "your session expired, please sign in again");
}
HttpResponse gameNotFound() {
    return HttpResponse::error(404, "this game is not in the catalog any more");
}
HttpResponse noSuchRequest() {
    return HttpResponse::error(404, "there is no such request");
}

HttpResponse storageFailed(const StorageError& error) {
    if (error.transient) return busy(StorageRetrySeconds);
    return HttpResponse::error(500, "the server could not do it, please try later");
}

HttpResponse busy(int retryAfterSeconds) {
    return retryLater(503, "the server is busy, please try again in a moment", retryAfterSeconds);
}

HttpResponse tooManyRequests(int retryAfterSeconds) {
    return retryLater(429, "too many attempts, please wait a little and try again", retryAfterSeconds);
}

} // namespace hub
