// The answers several areas share, with the texts the player sees.
#pragma once

#include "server/http_response.h"
#include "server/stored.h"

namespace hub {

HttpResponse signInNeeded();
HttpResponse gameNotFound();
HttpResponse noSuchRequest();
// 503 with Retry-After when the database is busy or unreachable, else 500.
HttpResponse storageFailed(const StorageError& error);
// 503 with Retry-After: the hub has too much of this work queued.
HttpResponse busy(int retryAfterSeconds);
// 429 with Retry-After, in the API's error form.
HttpResponse tooManyRequests(int retryAfterSeconds);

} // namespace hub
