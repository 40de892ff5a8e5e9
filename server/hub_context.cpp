#include "server/hub_context.h"

#include "server/http_request.h"

namespace hub {

std::optional<User> signedInUser(const HttpRequest& request, HubContext& hub) {
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer ")) return std::nullopt;
    const QString subject = hub.tokens.verifyAccessToken(authorization.mid(7).trimmed());
    if (subject.isEmpty()) return std::nullopt;
    return hub.storage.userById(subject);
}

} // namespace hub
