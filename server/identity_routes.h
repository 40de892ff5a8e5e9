// The identity provider: sign-in and token renewal (/oauth/token), sign-up and password reset
// (/dbconnections/...), in the forms and with the answers the application's account code reads.
// Sign-ins are limited per client address and per account (a growing delay, then 429 with
// Retry-After; attempts age out, so nobody is locked out for good), and so are sign-ups and
// reset mails. On a database that several hubs share, these counts live in it (throttle.h).
#pragma once

#include "server/password_reset.h"
#include "server/route_table.h"
#include "server/storage.h"
#include "server/throttle.h"

#include <QHash>
#include <QTimer>

namespace hub {

struct HubContext;

class IdentityRoutes {
  public:
    static constexpr const char* Connection = "Username-Password-Authentication";
    static constexpr const char* PasswordRealmGrant = "http://auth0.com/oauth/grant-type/password-realm";
    static constexpr int MinimumPasswordLength = PasswordReset::MinimumPasswordLength;

    // Failed sign-ins: after `FreeFailures` each answer waits longer (from a quarter second,
    // doubling, at most `MaxDelayMs`); at the limit the answer is 429 until the oldest failure is
    // older than the window (--sign-in-window).
    static constexpr int FreeFailures = 3;
    static constexpr int MaxDelayMs = 8000;
    static constexpr int FailuresPerAddress = 30;
    static constexpr int FailuresPerAccount = 10;
    static constexpr int SignUpWindowSeconds = 3600;

    // Refresh tokens: a sign-in lasts at most `SessionDays`, a token unused for `IdleDays` runs
    // out, a rotated token may be used again for a short grace (--refresh-grace: two renewals of
    // one application can overlap, or an answer be lost) and a later replay revokes the whole
    // sign-in. Rotated tokens are kept `RotatedKeepDays` to notice such replays.
    static constexpr qint64 SessionDays = 60;
    static constexpr qint64 IdleDays = 14;
    static constexpr qint64 RotatedKeepDays = 3;

    explicit IdentityRoutes(HubContext& hub);
    void addRoutes(RouteTable& routes);

  private:
    void token(const Call& call, Reply reply);
    void signInWithPassword(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply);
    void renew(const HttpRequest& request, const QHash<QString, QString>& fields, Reply reply);
    void signUp(const Call& call, Reply reply);
    // A sign-in answer starts a new family of refresh tokens; a renewal adds its rotated one itself.
    HttpResponse tokenAnswer(const HttpRequest& request, const User& user, bool withRefreshToken);
    void pruneTokens();

    HubContext& Hub;
    PasswordReset Reset;
    Throttle FailuresByAddress;
    Throttle FailuresByAccount;
    Throttle SignUps;
    QTimer Pruning;
};

} // namespace hub
