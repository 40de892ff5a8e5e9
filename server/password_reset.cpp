/*
 * Serves the three reset routes. A JSON request for a mail gets its answer first; the account
 * lookup and the mail file follow on a later event-loop turn. The link page only shows a form that
 * carries the ticket back. The form's post consumes the ticket and stores a new hash, computed off
 * the event loop. The raw ticket exists only in the mail; storage keeps its digest and its expiry.
 */
#include "server/password_reset.h"

#include "server/html.h"
#include "server/hub_answers.h"
#include "server/hub_context.h"
#include "server/mail.h"
#include "server/passwords.h"
#include "server/request_body.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUuid>

namespace hub {

namespace {

// This is 86400 seconds, the 24 hours the mail text promises.
constexpr qint64 TicketSeconds = 24 * 3600;

HttpResponse page(int status, const QString& title, const QString& body) {
    HttpResponse response =
        HttpResponse::text(status, "text/html; charset=utf-8", htmlPage(title, body).toUtf8());
    // The ticket appears in the page and its address, so browsers are told not to keep a copy. The
    // policy allows no scripts, only inline styles, and form posts to this origin only.
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    return response;
}

HttpResponse form(const QString& ticket, const QString& problem) {
    // The ticket and the problem are escaped before they go into the markup. The minlength
    // attribute only matches MinimumPasswordLength in the browser; setPassword checks the length
    // again.
    return page(
        200, "Choose a new password",
        (problem.isEmpty() ? QString() : "<p>" + escapeHtml(problem) + "</p>") +
            "<form method=\"post\"><input type=\"hidden\" name=\"ticket\" value=\"" + escapeHtml(ticket) +
            "\"><p><input type=\"password\" name=\"password\" minlength=\"8\" autocomplete=\"new-password\" "
            "placeholder=\"New password\" required> <button>Save</button></p></form>");
}

HttpResponse expired() {
    // This page answers both an unusable ticket and a failed hash.
    return page(400, "This link has expired", "<p>Ask for a new password reset from Veltrano.</p>");
}

} // namespace

PasswordReset::PasswordReset(HubContext& hub)
    : Hub(hub), MailsByClient(hub.shared(), "mail-address", MailsPerClient, MailWindowSeconds),
      MailsByAccount(hub.shared(), "mail-account", MailsPerAccount, MailWindowSeconds) {}

void PasswordReset::addRoutes(RouteTable& routes) {
    routes.add({"POST", "/dbconnections/change_password", Access::Anyone,
                [this](const Call& call, Reply reply) { requestMail(call, std::move(reply)); }});
    routes.add({"GET", "/dbconnections/reset", Access::Anyone, RouteTable::answering([](const Call& call) {
                    // The ticket is not looked at here, so opening the link uses nothing up.
                    return form(call.request.queryValue("ticket"), {});
                })});
    routes.add({"POST", "/dbconnections/reset", Access::Anyone,
                [this](const Call& call, Reply reply) { setPassword(call, std::move(reply)); }});
}

void PasswordReset::requestMail(const Call& call, Reply reply) {
    const std::optional<QJsonObject> body = parseJsonObject(call.request.body);
    if (!body || body->value("client_id").toString() != Hub.options.clientId)
        return reply(HttpResponse::json(
            400, {{"error", "invalid_request"}, {"error_description", "Unknown client."}}));
    const QString email = body->value("email").toString().trimmed();
    if (!validMailAddress(email))
        return reply(HttpResponse::json(400, {{"error", "invalid_request"},
                                              {"error_description", "Please enter a valid email address."}}));
    const QString client = call.request.peer.toString();
    // Only the per-client limit can change the answer, and it is checked before anything about the
    // address is known.
    if (!MailsByClient.take(client)) return reply(tooManyRequests(MailsByClient.retryAfter(client)));
    // The answer goes before any lookup, the same for every address: neither its content nor its
    // time tells which addresses have accounts. Past an address's own limit nothing is sent.
    reply(HttpResponse::text(200, "text/plain; charset=utf-8",
                             "We've just sent you an email to reset your password."));
    if (!MailsByAccount.take(email.toLower())) return;
    // A storage failure or an unknown address ends here with nothing sent and no further answer.
    QTimer::singleShot(0, Hub.owner, [this, email] {
        const Stored<std::optional<User>> user = Hub.storage.userByEmail(email);
        if (user.ok() && *user) sendMail(**user);
    });
}

void PasswordReset::sendMail(const User& user) {
    const QByteArray ticket = Tokens::newRefreshToken();
    // If the digest cannot be stored, no mail goes out, since its link could never work.
    if (!Hub.storage
             .addResetTicket(Tokens::digest(ticket), user.id,
                             QDateTime::currentSecsSinceEpoch() + TicketSeconds)
             .ok())
        return;
    const std::optional<QByteArray> mail = composeMail(
        user.email, "Reset your Veltrano password",
        "Someone asked to reset the password of your Veltrano account.\n"
        "To choose a new password, open this link within 24 hours:\n\n" +
            Hub.tokens.settings().issuer + "dbconnections/reset?ticket=" + QString::fromLatin1(ticket) +
            "\n\nIf it was not you, ignore this mail; your password stays as it is.\n");
    if (!mail) return;
    // A millisecond time plus a random UUID gives each file a distinct name that sorts by time.
    // NewOnly makes the open fail rather than write over an existing file.
    const QString outbox = Hub.options.dataDir + "/outbox";
    QDir().mkpath(outbox);
    QFile::setPermissions(outbox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(outbox + "/" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "-" +
               QUuid::createUuid().toString(QUuid::Id128) + ".eml");
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(*mail);
}

void PasswordReset::setPassword(const Call& call, Reply reply) {
    const QHash<QString, QString> fields = parseForm(call.request.body);
    const QString ticket = fields.value("ticket");
    const QString password = fields.value("password");
    // The length is counted in code points before the ticket is taken, so a short password leaves
    // the ticket usable and shows the form again. "héllo12" has 7 and is refused, even though it
    // is 8 bytes in UTF-8.
    if (password.toUcs4().size() < MinimumPasswordLength)
        return reply(form(ticket, "The password must have at least 8 characters."));
    const Stored<std::optional<QString>> userId =
        Hub.storage.takeResetTicket(Tokens::digest(ticket.toUtf8()));
    if (!userId.ok()) return reply(storageFailed(userId.error()));
    if (!*userId) return reply(expired());
    const QByteArray utf8 = password.toUtf8();
    // wanted is always true, so queued work is dropped only when Hub.owner is gone. An empty hash
    // means hashing failed.
    const bool queued = hashOffLoop(
        Hub.owner, [] { return true; }, [utf8] { return hashPassword(utf8); },
        [this, reply, id = **userId](const QString& hash) {
            if (hash.isEmpty()) return reply(expired());
            const Stored<Done> changed = Hub.storage.setPassword(id, hash);
            if (!changed.ok()) return reply(storageFailed(changed.error()));
            reply(
                page(200, "Your password was changed", "<p>Sign in to Veltrano with the new password.</p>"));
        });
    // When the hashing queue is full, the answer is busy(2).
    if (!queued) reply(busy(2));
}

} // namespace hub
