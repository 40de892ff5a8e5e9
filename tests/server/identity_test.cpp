// Sign-up, sign-in, renewal, password reset and the tokens the hub signs and accepts.
#include "server/tokens.h"
#include "tests/server/hub_test.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QUrlQuery>
#include <filesystem>

using namespace hub_test;

namespace {

// Every sign-up and token request carries this client id. A request from another client is
// expected to fail.
const QString ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";
// The audience expected in the access token's aud claim.
const QString Audience = "https://veltrano.example/api/veltrano";

// Decodes the middle, base64url part of a three-part token without checking its signature. Any
// other shape gives an empty object.
QJsonObject claimsOf(const QString& token) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3) return {};
    return json(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding));
}

// The given fields are inserted after the defaults, so a field of the same name replaces a
// default.
HubServer::Answer signUp(HubServer& hub, const QJsonObject& fields) {
    QJsonObject body{{"client_id", ClientId}, {"connection", "Username-Password-Authentication"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        body.insert(it.key(), it.value());
    return hub.request("POST", "/dbconnections/signup", compact(body), jsonBody());
}

// Percent-encodes each name and value, so "+" is sent as %2B and a space as %20. Example: {{"a","b
// c"}} gives "a=b%20c".
HubServer::Answer tokenRequest(HubServer& hub, const QList<QPair<QString, QString>>& fields) {
    QByteArray form;
    for (const auto& [name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(value);
    return hub.request("POST", "/oauth/token", form, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

HubServer::Answer renew(HubServer& hub, const QString& refreshToken) {
    return tokenRequest(
        hub, {{"grant_type", "refresh_token"}, {"client_id", ClientId}, {"refresh_token", refreshToken}});
}

// An authenticated request used as a probe of a token: 200 when the hub accepts it and 401 when it
// refuses it.
int ratingStatus(HubServer& hub, const QString& token) {
    return hub.request("PUT", "/api/veltrano/games/star-catcher/rating", R"({"stars":3})", bearer(token))
        .status;
}

// The key the hub signs with, read from its database.
QList<hub::SigningKey> currentKey(const HubServer& hub) {
    QList<hub::SigningKey> keys;
    {
        QSqlDatabase database = hub.openDatabase("keys");
        QSqlQuery query("SELECT id, secret FROM signing_keys WHERE retired = 0", database);
        while (query.next())
            keys.append({query.value(0).toString(), query.value(1).toByteArray(), 0, 0});
    }
    QSqlDatabase::removeDatabase("keys");
    return keys;
}

} // namespace

// The first sign-up must succeed so that the third case, with another letter case and a leading
// blank, runs into an existing account. Every refused case must answer 400 with both a code and a
// description.
TEST(HubIdentity, SignUpRefusesShortPasswordsTakenAddressesAndBadAddresses) {
    HubServer hub;
    EXPECT_EQ(signUp(hub, {{"email", "ada@example.org"}, {"password", "12345678"}, {"name", "Ada"}}).status,
              200);
    struct Case {
        QJsonObject fields;
        QString code;
    };
    const Case cases[] = {
        {{{"email", "bob@example.org"}, {"password", "1234567"}}, "invalid_password"},
        // Seven characters in fourteen bytes: characters count, not bytes.
        {{{"email", "bob@example.org"}, {"password", "ééééééé"}}, "invalid_password"},
        {{{"email", " ADA@Example.org"}, {"password", "another password"}}, "user_exists"},
        {{{"email", "no-at-sign"}, {"password", "another password"}}, "invalid_email"},
    };
    for (const Case& test : cases) {
        const HubServer::Answer answer = signUp(hub, test.fields);
        EXPECT_EQ(answer.status, 400) << answer.body.constData();
        EXPECT_EQ(json(answer.body).value("code").toString(), test.code);
        EXPECT_FALSE(json(answer.body).value("description").toString().isEmpty());
    }
}

TEST(HubIdentity, SignInGivesTokensWhoseClaimsTheApplicationChecks) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("Ada@Example.org", "pass+word 1", "Ada Lovelace"));
    // Another letter case, blanks around the address and a "+" in the password, as the form sends it.
    const HubServer::Answer answer =
        tokenRequest(hub, {{"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
                           {"client_id", ClientId},
                           {"realm", "Username-Password-Authentication"},
                           {"username", " ada@example.ORG"},
                           {"password", "pass+word 1"},
                           {"scope", "openid profile email offline_access"},
                           {"audience", Audience}});
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const QJsonObject tokens = json(answer.body);
    // An access token lives one hour, in seconds.
    EXPECT_EQ(tokens.value("expires_in").toInt(), 3600);
    EXPECT_FALSE(tokens.value("refresh_token").toString().isEmpty());
    const QJsonObject identity = claimsOf(tokens.value("id_token").toString());
    // The issuer is the identity provider's address with a trailing slash.
    EXPECT_EQ(identity.value("iss").toString(), hub.idp() + "/");
    EXPECT_EQ(identity.value("aud").toString(), ClientId);
    EXPECT_EQ(identity.value("email").toString(), "Ada@Example.org");
    EXPECT_EQ(identity.value("nickname").toString(), "Ada");
    EXPECT_EQ(identity.value("name").toString(), "Ada Lovelace");
    EXPECT_FALSE(identity.value("sub").toString().isEmpty());
    const QJsonObject access = claimsOf(tokens.value("access_token").toString());
    EXPECT_EQ(access.value("aud").toString(), Audience);
    // Both tokens name the same subject, so the application can tie the access token to the
    // signed-in identity.
    EXPECT_EQ(access.value("sub"), identity.value("sub"));
}

TEST(HubIdentity, FailedSignInsExplainThemselvesAndCarryNoIdentityToken) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    const QList<QPair<QString, QString>> base = {
        {"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
        {"client_id", ClientId},
        {"realm", "Username-Password-Authentication"},
        {"username", "ada@example.org"}};
    // Wrong password, unknown address, a password grant without the other fields, and a refresh
    // grant from an unknown client. Each must give an error with a description and no identity
    // token.
    const QList<QList<QPair<QString, QString>>> cases = {
        base + QList<QPair<QString, QString>>{{"password", "wrong horse"}},
        {{"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
         {"client_id", ClientId},
         {"realm", "Username-Password-Authentication"},
         {"username", "nobody@example.org"},
         {"password", "correct horse"}},
        {{"grant_type", "password"}, {"client_id", ClientId}},
        {{"grant_type", "refresh_token"}, {"client_id", "another client"}},
    };
    for (const auto& fields : cases) {
        const HubServer::Answer answer = tokenRequest(hub, fields);
        EXPECT_GE(answer.status, 400);
        const QJsonObject body = json(answer.body);
        EXPECT_FALSE(body.value("error").toString().isEmpty());
        EXPECT_FALSE(body.value("error_description").toString().isEmpty());
        EXPECT_FALSE(body.contains("id_token"));
    }
}

TEST(HubIdentity, RefreshTokensRotateAndAnOverlappingRenewalDoesNotRevokeTheNewOne) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    const QString first = hub.signIn("ada@example.org", "correct horse").value("refresh_token").toString();
    const HubServer::Answer renewed = renew(hub, first);
    ASSERT_EQ(renewed.status, 200);
    const QString second = json(renewed.body).value("refresh_token").toString();
    EXPECT_NE(second, first);
    // The access token from the renewal is accepted, not just issued.
    EXPECT_EQ(ratingStatus(hub, json(renewed.body).value("access_token").toString()), 200);

    // The slower of two renewals comes with the old token within the grace: renewed too, and the
    // new one still works. (A replay after the grace ends the sign-in: see the hostile suite.)
    const HubServer::Answer late = renew(hub, first);
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(renew(hub, second).status, 200);
    // An unknown refresh token answers 403, not 401.
    EXPECT_EQ(renew(hub, "never-issued").status, 403);
}

// Builds tokens with the hub's own token class and changes one setting at a time. Each variant
// must answer 401, while the same settings as the hub's must give 200, so each refusal comes from
// the changed field.
TEST(HubIdentity, AccessTokensAreCheckedForAlgorithmIssuerAudienceTimeAndAccount) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(ratingStatus(hub, token), 200);
    const QString subject = claimsOf(token).value("sub").toString();
    const hub::User user{subject, "ada@example.org", {}, {}};
    const QList<hub::SigningKey> keys = currentKey(hub);
    // Exactly one unretired key is expected; the key-substitution cases below rely on its id.
    ASSERT_EQ(keys.size(), 1);
    auto signedWith = [&](hub::TokenSettings settings, const QList<hub::SigningKey>& with) {
        return QString::fromLatin1(hub::Tokens(with, std::move(settings)).accessToken(user));
    };
    const QString issuer = hub.idp() + "/";
    // An "alg": "none" header is joined to a real payload with an empty signature.
    const QByteArray unsignedHeader =
        QByteArray(R"({"alg":"none","typ":"JWT"})")
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray payload = token.split('.')[1].toLatin1();
    const QString refused[] = {
        signedWith({"http://elsewhere.example/", ClientId, Audience, 3600}, keys),
        signedWith({issuer, ClientId, "https://elsewhere.example/api", 3600}, keys),
        signedWith({issuer, ClientId, Audience, -10}, keys), // ran out ten seconds ago
        // A key the hub never made, under a name it does not know or under its own key's name.
        signedWith({issuer, ClientId, Audience, 3600}, {{"made-up", QByteArray(64, 'k'), 0, 0}}),
        signedWith({issuer, ClientId, Audience, 3600}, {{keys.first().id, QByteArray(64, 'k'), 0, 0}}),
        QString::fromLatin1(unsignedHeader + '.' + payload + '.'),
        token.left(token.size() - 2) + "xx",
    };
    for (const QString& bad : refused)
        EXPECT_EQ(ratingStatus(hub, bad), 401) << bad.toStdString();
    EXPECT_EQ(ratingStatus(hub, signedWith({issuer, ClientId, Audience, 3600}, keys)), 200);

    // A token of an account that was deleted since counts as none.
    ASSERT_EQ(hub.request("DELETE", "/api/veltrano/account", {}, bearer(token)).status, 200);
    EXPECT_EQ(ratingStatus(hub, token), 401);
}

TEST(HubIdentity, TokensOfAHubFromBeforeNamedKeysStayValid) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    const QString subject = claimsOf(token).value("sub").toString();
    // The hub is stopped before its database and data folder change, so it reads them again on
    // start.
    hub.stop();
    // The data folder and database of a hub from before: its key in signing.key, none in the
    // database; its tokens name no key.
    const QByteArray secret(64, 's');
    {
        QSqlDatabase database = hub.openDatabase("keys");
        EXPECT_TRUE(QSqlQuery(database).exec("DELETE FROM signing_keys"));
    }
    QSqlDatabase::removeDatabase("keys");
    QFile file(hub.dataDir() + "/signing.key");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(secret);
    file.close();
    hub.start();
    const auto part = [](const QJsonObject& object) {
        return compact(object).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The header names no key, and exp lies ten minutes ahead.
    const QByteArray signedPart = part({{"alg", "HS256"}, {"typ", "JWT"}}) + '.' +
                                  part({{"iss", hub.idp() + "/"},
                                        {"aud", Audience},
                                        {"sub", subject},
                                        {"exp", QDateTime::currentSecsSinceEpoch() + 600},
                                        {"ver", 0}});
    // The signature is HMAC-SHA256 of "header.payload" under the file's secret, base64url-encoded
    // without padding, as HS256 prescribes.
    const QString before =
        QString::fromLatin1(signedPart + '.' +
                            QMessageAuthenticationCode::hash(signedPart, secret, QCryptographicHash::Sha256)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    EXPECT_EQ(ratingStatus(hub, before), 200);
    EXPECT_FALSE(QFile::exists(hub.dataDir() + "/signing.key")); // the database holds it now
    // A token that names no key and is not signed with the old one is refused.
    EXPECT_EQ(ratingStatus(hub, before.left(before.size() - 2) + "xx"), 401);
    // Tokens issued after the move into the database work as well.
    EXPECT_EQ(ratingStatus(hub, accountToken(hub, "bob@example.org")), 200);
}

TEST(HubIdentity, PasswordResetMailsALinkThatSetsANewPassword) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    const auto reset = [&](const QString& email) {
        return hub.request("POST", "/dbconnections/change_password",
                           compact({{"client_id", ClientId},
                                    {"connection", "Username-Password-Authentication"},
                                    {"email", email}}),
                           jsonBody());
    };
    const QString token = hub.signIn("ada@example.org", "correct horse").value("access_token").toString();
    ASSERT_EQ(ratingStatus(hub, token), 200);
    // An unknown address gets the same 200 as a known one.
    EXPECT_EQ(reset("nobody@example.org").status, 200);
    // A malformed address, or one that would write headers of its own, is refused.
    EXPECT_EQ(reset("ada@example.org\r\nBcc: eve@example.org").status, 400);
    // Another letter case still finds the account; the mail goes to the stored address, as the To:
    // check below shows.
    ASSERT_EQ(reset("ADA@example.org").status, 200);

    // The mail is written after the answer, which is the same for every address.
    QStringList mails;
    // Polls the outbox every 20 ms for up to ten seconds, because the mail is written after the
    // answer. Exactly one mail is expected, since the unknown and the refused addresses produced
    // none.
    QDeadlineTimer deadline(10'000);
    while (mails.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        mails = QDir(hub.dataDir() + "/outbox").entryList(QDir::Files);
    }
    ASSERT_EQ(mails.size(), 1);
    QFile mail(hub.dataDir() + "/outbox/" + mails.first());
    namespace fs = std::filesystem;
    // Only the owner may read and write the mail, because it holds a reset link.
    EXPECT_EQ(fs::status(mail.fileName().toStdString()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(mail.readAll());
    const QRegularExpressionMatch link =
        QRegularExpression("/dbconnections/reset\\?ticket=([A-Za-z0-9_-]+)").match(text);
    ASSERT_TRUE(link.hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.startsWith("To: ada@example.org"));

    const QByteArray ticket = link.captured(1).toLatin1();
    EXPECT_EQ(hub.request("GET", "/dbconnections/reset?ticket=" + ticket).status, 200);
    const Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // Too short a password still answers 200, yet the ticket stays usable, as the next request
    // shows.
    EXPECT_EQ(
        hub.request("POST", "/dbconnections/reset", "ticket=" + ticket + "&password=short", form).status,
        200);
    // The form decodes "+" as a space, so the new password is "new horse 1".
    EXPECT_EQ(hub.request("POST", "/dbconnections/reset", "ticket=" + ticket + "&password=new+horse+1", form)
                  .status,
              200);
    // signIn gives an empty object when the password is refused.
    EXPECT_TRUE(hub.signIn("ada@example.org", "correct horse").isEmpty());
    EXPECT_FALSE(hub.signIn("ada@example.org", "new horse 1").isEmpty());
    // The new password ended the access tokens of the old one.
    EXPECT_EQ(ratingStatus(hub, token), 401);
    // The link works once.
    EXPECT_EQ(hub.request("POST", "/dbconnections/reset", "ticket=" + ticket + "&password=third+horse", form)
                  .status,
              400);
}
