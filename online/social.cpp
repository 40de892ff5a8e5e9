/*
 * Client of the application's JSON API. Every request that may identify the player goes through
 * call. call asks VLTAccount for a token and sends the request through SendApi on the shared
 * session. On a 401 with a token it renews the token and sends once more. The answers are turned
 * into ratings or into messages from ErrorText. track skips call: it sends with no token and
 * ignores the answer. Labels are stored untranslated and translated when shown.
 */
#include "online/social.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <algorithm>

#include "catalog/reply_limit.h"
#include "online/account.h"
#include "online/http_exchange.h"
#include "online/identity_token.h"
#include "online/online_settings.h"

namespace {

// Idle time-outs in seconds: API requests wait 20 s without traffic, usage events 15 s.
constexpr int kApiIdleSeconds = 20;
constexpr int kEventIdleSeconds = 15;
QString TryLater() {
    return QCoreApplication::translate("VLTSocial", "the server could not do it, please try later");
}

QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Sets the bearer header only when a token is given and the JSON content type only when there is a
// body. The status is forced to 0 on any transport error, including an answer that is too large,
// so callers treat all of these as no connection. The body is decoded whatever the status; it
// gives nothing when it is not a JSON object.
void SendApi(const QString& method, const QString& path, const std::optional<QJsonObject>& body,
             const std::optional<QString>& token, VLTSocial::Answer done) {
    QNetworkRequest request = VLTHttp::Request(VLTSocial::api() + path, kApiIdleSeconds);
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    if (body) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    VLTHttp::Send(VLTHttp::Session::Shared, request, method.toLatin1(), body ? Compact(*body) : QByteArray(),
                  VLTReadLimit::ApiAnswer, [done](const VLTHttpAnswer& answer) {
                      done(VLTIdentityToken::Answer(answer.body), answer.transportError ? 0 : answer.status);
                  });
}

} // namespace

// Index 0 is empty so a star count indexes the array directly. QT_TRANSLATE_NOOP only marks the
// text; starWord translates it in the same "VLTSocial" context.
const char* const StarWords[6] = {"",
                                  QT_TRANSLATE_NOOP("VLTSocial", "Bad"),
                                  QT_TRANSLATE_NOOP("VLTSocial", "Not great"),
                                  QT_TRANSLATE_NOOP("VLTSocial", "OK"),
                                  QT_TRANSLATE_NOOP("VLTSocial", "Good"),
                                  QT_TRANSLATE_NOOP("VLTSocial", "Excellent")};

// The list position is the index reasonLabel takes, so the offered order and the labels stay
// aligned.
const QList<QPair<QString, const char*>> VLTReportReasons = {
    {"broken", QT_TRANSLATE_NOOP("VLTSocial", "It doesn't work")},
    {"offensive", QT_TRANSLATE_NOOP("VLTSocial", "Offensive or inappropriate content")},
    {"copyright", QT_TRANSLATE_NOOP("VLTSocial", "It copies someone else's work")},
    {"other", QT_TRANSLATE_NOOP("VLTSocial", "Something else")},
};

// Missing fields become 0. mine counts only when it is a number, and a fraction is cut down, so
// 4.0 becomes 4.
std::optional<VLTRating> VLTRating::from(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    VLTRating rating;
    rating.average = object.value("rating").toDouble();
    rating.count = object.value("ratings").toVariant().toLongLong();
    rating.mine = object.value("mine").isDouble() ? static_cast<qint64>(object.value("mine").toDouble()) : 0;
    return rating;
}

QString VLTSocial::api() {
    return VLTOnlineSettings::apiBase();
}

void VLTSocial::call(const QString& method, const QString& path, const std::optional<QJsonObject>& body,
                     bool needsAccount, Answer done) {
    VLTAccount::accessToken([=](std::optional<QString> token) {
        // Posting makes done run later from the event loop with a 401, rather than inside this
        // token callback, and nothing is sent.
        if (!token && needsAccount) return VLTHttp::Post([done] { done(std::nullopt, 401); });
        SendApi(method, path, body, token, [=](std::optional<QJsonObject> answer, int status) {
            // Only a 401 sent with a token starts a renewal. An anonymous request's 401 goes
            // straight to done.
            if (status != 401 || !token) return done(answer, status);
            // The server refused a token that looked good: renewed once, the request is sent again,
            // and only a second refusal reaches the player as an expired session.
            VLTAccount::renewedToken([=](std::optional<QString> renewed) {
                // When renewal fails, the first 401 answer is passed on unchanged.
                if (!renewed) return done(answer, status);
                // The retry hands done over directly, so a second 401 is never retried: at most
                // two sends per call.
                SendApi(method, path, body, renewed, done);
            });
        });
    });
}

void VLTSocial::ratings(std::function<void(std::optional<QHash<QString, VLTRating>>)> done) {
    call("GET", "games", std::nullopt, false, [done](std::optional<QJsonObject> answer, int status) {
        // Anything but a 200 carrying a "games" object gives nothing, not an empty table.
        if (status != 200 || !answer || !answer->value("games").isObject()) return done(std::nullopt);
        QHash<QString, VLTRating> table;
        const QJsonObject games = answer->value("games").toObject();
        for (auto game = games.begin(); game != games.end(); ++game)
            if (const auto rating = VLTRating::from(game.value())) table.insert(game.key(), *rating);
        done(table);
    });
}

void VLTSocial::rate(const VLTGame& game, int stars,
                     std::function<void(std::optional<VLTRating>, std::optional<QString>)> done) {
    call("PUT", "games/" + game.gameId + "/rating", QJsonObject{{"stars", stars}}, true,
         [done](std::optional<QJsonObject> answer, int status) {
             if (status == 200 && answer) return done(VLTRating::from(*answer), std::nullopt);
             // A 200 whose body is not a JSON object ends up here too, and ErrorText then gives
             // the try-later message.
             done(std::nullopt, ErrorText(answer, status));
         });
}

void VLTSocial::report(const VLTGame& game, const QString& reason, const QString& comment, Message done) {
    QJsonObject body{{"reason", reason}};
    // An empty comment is omitted, so the body is the same as a report without one.
    if (!comment.isEmpty()) body.insert("comment", comment);
    call("POST", "games/" + game.gameId + "/report", body, true,
         [done](std::optional<QJsonObject> answer, int status) {
             // Only status 200 counts as success; any other status, including other 2xx codes,
             // gives a message.
             done(status == 200 ? std::nullopt : std::optional(ErrorText(answer, status)));
         });
}

void VLTSocial::deleteAccount(Message done) {
    call("DELETE", "account", std::nullopt, true, [done](std::optional<QJsonObject> answer, int status) {
        if (status == 200) return done(std::nullopt);
        // Here a 404 means the server has no such account, not that a game left the catalog.
        done(status == 404 ? TryLater() : ErrorText(answer, status));
    });
}

void VLTSocial::track(const QString& type, const VLTGame& game) {
    // Sent with no Authorization header and an empty callback, so failures are dropped. The
    // platform is always "linux".
    QNetworkRequest request = VLTHttp::Request(api() + "events", kEventIdleSeconds);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QJsonObject body{{"type", type}, {"game", game.gameId}, {"platform", "linux"}};
    VLTHttp::Send(VLTHttp::Session::Shared, request, "POST", Compact(body), VLTReadLimit::ApiAnswer,
                  [](const VLTHttpAnswer&) {});
}

QString VLTSocial::pageUrl(const VLTGame& game) {
    // Built on the catalog base, not the API base.
    return VLTOnlineSettings::catalogBase() + "games/" + game.gameId + "/";
}

QString VLTSocial::shareText(const VLTGame& game) {
    return QCoreApplication::translate("VLTSocial",
                                       "I'm playing %1 on Veltrano, pixel art games for the V32 console.")
        .arg(game.title);
}

QString VLTSocial::starWord(qint64 stars) {
    // Out-of-range counts are clamped: 7 gives "Excellent", and -1 gives index 0, the empty label.
    const char* word = StarWords[std::clamp<qint64>(stars, 0, 5)];
    // The empty entry is returned as an empty text without going through translation.
    return *word == '\0' ? QString() : QCoreApplication::translate("VLTSocial", word);
}

QString VLTSocial::reasonLabel(qsizetype index) {
    // An index outside the list gives an empty label rather than reading past it.
    if (index < 0 || index >= VLTReportReasons.size()) return {};
    return QCoreApplication::translate("VLTSocial", VLTReportReasons[index].second);
}

QString VLTSocial::ErrorText(const std::optional<QJsonObject>& answer, int status) {
    switch (status) {
    // Status 0 covers a transport error and an answer with no HTTP status. Every other status not
    // listed uses the server's "error" string when it has one.
    case 0: return QCoreApplication::translate("VLTSocial", "no connection to the server");
    case 401: return QCoreApplication::translate("VLTSocial", "your session expired, please sign in again");
    case 404: return QCoreApplication::translate("VLTSocial", "this game is not in the catalog any more");
    default:
        if (answer && answer->value("error").isString()) return answer->value("error").toString();
        return TryLater();
    }
}
