// Password reset: the reset mail holds a one-time link, written to a file in the data folder's
// outbox for the operator's mail transfer agent (never to the log: the link is a credential),
// and the small page behind that link where the player sets a new password.
#pragma once

#include "server/http_request.h"
#include "server/http_response.h"
#include "server/storage.h"

namespace hub {

struct HubContext;

void sendResetMail(const User& user, HubContext& hub);
// Answers GET and POST of /dbconnections/reset; false for any other request.
bool handleResetPage(const HttpRequest& request, HubContext& hub, Reply& reply);

} // namespace hub
