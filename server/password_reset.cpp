#include "server/password_reset.h"

#include "server/html.h"
#include "server/hub_context.h"
#include "server/identity_routes.h"
#include "server/passwords.h"
#include "server/request_body.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace hub {

namespace {

constexpr qint64 TicketSeconds = 24 * 3600;

HttpResponse page(int status, const QString& title, const QString& body) {
    HttpResponse response =
        HttpResponse::text(status, "text/html; charset=utf-8", htmlPage(title, body).toUtf8());
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    return response;
}

HttpResponse form(const QString& ticket, const QString& problem) {
    return page(
        200, "Choose a new password",
        (problem.isEmpty() ? QString() : "<p>" + escapeHtml(problem) + "</p>") +
            "<form method=\"post\"><input type=\"hidden\" name=\"ticket\" value=\"" + escapeHtml(ticket) +
            "\"><p><input type=\"password\" name=\"password\" minlength=\"8\" autocomplete=\"new-password\" "
            "placeholder=\"New password\" required> <button>Save</button></p></form>");
}

HttpResponse expired() {
    return page(400, "This link has expired", "<p>Ask for a new password reset from Veltrano.</p>");
}

} // namespace

void sendResetMail(const User& user, HubContext& hub) {
    const QByteArray ticket = Tokens::newRefreshToken();
    if (!hub.storage.addResetTicket(Tokens::digest(ticket), user.id,
                                    QDateTime::currentSecsSinceEpoch() + TicketSeconds))
        return;
    const QString outbox = hub.options.dataDir + "/outbox";
    QDir().mkpath(outbox);
    QFile::setPermissions(outbox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile mail(outbox + "/" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "-" +
               QUuid::createUuid().toString(QUuid::Id128) + ".eml");
    if (!mail.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    mail.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    mail.write(("To: " + user.email +
                "\nSubject: Reset your Veltrano password\n"
                "Content-Type: text/plain; charset=utf-8\n\n"
                "Someone asked to reset the password of your Veltrano account.\n"
                "To choose a new password, open this link within 24 hours:\n\n" +
                hub.tokens.settings().issuer + "dbconnections/reset?ticket=" + QString::fromLatin1(ticket) +
                "\n\nIf it was not you, ignore this mail; your password stays as it is.\n")
                   .toUtf8());
}

bool handleResetPage(const HttpRequest& request, HubContext& hub, Reply& reply) {
    if (request.path != "/dbconnections/reset") return false;
    if (request.method == "GET") {
        reply(form(request.queryValue("ticket"), {}));
        return true;
    }
    if (request.method != "POST") return false;
    const QHash<QString, QString> fields = parseForm(request.body);
    const QString ticket = fields.value("ticket");
    const QString password = fields.value("password");
    if (password.toUcs4().size() < IdentityRoutes::MinimumPasswordLength) {
        reply(form(ticket, "The password must have at least 8 characters."));
        return true;
    }
    const std::optional<QString> userId = hub.storage.takeResetTicket(Tokens::digest(ticket.toUtf8()));
    if (!userId) {
        reply(expired());
        return true;
    }
    const QByteArray utf8 = password.toUtf8();
    hashOffLoop(
        hub.owner, [utf8] { return hashPassword(utf8); },
        [&hub, reply, id = *userId](const QString& hash) {
            if (hash.isEmpty() || !hub.storage.setPassword(id, hash)) return reply(expired());
            reply(
                page(200, "Your password was changed", "<p>Sign in to Veltrano with the new password.</p>"));
        });
    return true;
}

} // namespace hub
