// The identity provider: sign-in and token renewal (/oauth/token), sign-up and password reset
// (/dbconnections/...), in the forms and with the answers the application's account code reads.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "server/storage.h"

#include <QHash>

namespace hub {

struct HubContext;

class IdentityRoutes {
  public:
    static constexpr const char* Connection = "Username-Password-Authentication";
    static constexpr const char* PasswordRealmGrant = "http://auth0.com/oauth/grant-type/password-realm";
    static constexpr int MinimumPasswordLength = 8;

    explicit IdentityRoutes(HubContext& hub) : Hub(hub) {}
    // False when the path is not one of the identity provider's.
    bool handle(const HttpRequest& request, Reply& reply);

  private:
    void token(const HttpRequest& request, Reply reply);
    void signInWithPassword(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply);
    void renew(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply);
    void signUp(const HttpRequest& request, Reply reply);
    void changePassword(const HttpRequest& request, Reply reply);
    // A sign-in answer carries a new refresh token; a renewal adds its rotated one itself.
    HttpResponse tokenAnswer(const HttpRequest& request, const User& user, bool withRefreshToken);

    HubContext& Hub;
};

} // namespace hub
