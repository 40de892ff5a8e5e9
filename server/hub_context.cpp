/*
 * Resolves a request's bearer access token to its account, through token verification and then a
 * storage lookup.
 */
#include "server/hub_context.h"

#include "server/http_request.h"

namespace hub {

Stored<std::optional<User>> signedInUser(const HttpRequest& request, HubContext& hub) {
    const QByteArray authorization = request.header("authorization");
    // The prefix match is case-sensitive; the token starts after the 7 characters of "Bearer ".
    if (!authorization.startsWith("Bearer ")) return std::optional<User>();
    const std::optional<Tokens::AccessClaims> claims =
        hub.tokens.verifyAccessToken(authorization.mid(7).trimmed());
    if (!claims) return std::optional<User>();
    Stored<std::optional<User>> user = hub.storage.userById(claims->subject);
    if (user.ok() && *user && (*user)->tokenVersion != claims->version) return std::optional<User>();
    return user;
}

} // namespace hub
