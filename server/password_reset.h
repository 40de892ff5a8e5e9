// Password reset: the reset mail holds a one-time link, written to a file in the data folder's
// outbox for the operator's mail transfer agent (never to the log: the link is a credential),
// and the small page behind that link where the player sets a new password. Mails are limited
// per client and per address, and the answer is the same, at the same speed, for every address.
#pragma once

#include "server/route_table.h"
#include "server/throttle.h"

namespace hub {

struct HubContext;

class PasswordReset {
  public:
    static constexpr int MinimumPasswordLength = 8;
    static constexpr int MailsPerClient = 10;
    static constexpr int MailsPerAccount = 3;
    static constexpr int MailWindowSeconds = 3600;

    explicit PasswordReset(HubContext& hub);
    void addRoutes(RouteTable& routes);

  private:
    void requestMail(const Call& call, Reply reply);
    void sendMail(const User& user);
    void setPassword(const Call& call, Reply reply);

    HubContext& Hub;
    Throttle MailsByClient;
    Throttle MailsByAccount;
};

} // namespace hub
