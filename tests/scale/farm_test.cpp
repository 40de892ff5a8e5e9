// Two hubs on one PostgreSQL database behind nginx: whatever one hub issues or stores, the other
// honours and serves, and nginx serves the site's files without them.
#include "server/tokens.h"
#include "tests/scale/hub_farm.h"
#include "tests/support/gzip_tool.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>

using namespace scale_test;

namespace {

// The client id sent with refresh requests and passed to Tokens when a token is minted by hand.
const char* const ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";

// A body that is not a JSON object gives an empty object, so a later value() yields an empty
// string instead of failing.
QJsonObject json(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

Headers bearer(const QString& token) {
    return {{"Authorization", "Bearer " + token.toLatin1()}};
}

// Rates `game` with `stars` as the bearer of `token`; the status and body come back unchecked.
HubServer::Answer rate(HubServer& hub, const QString& token, int stars,
                       const QByteArray& game = "star-catcher") {
    return hub.request("PUT", "/api/veltrano/games/" + game + "/rating",
                       QByteArray(R"({"stars":)") + QByteArray::number(stars) + "}",
                       bearer(token) + Headers{{"Content-Type", "application/json"}});
}

// A refresh-token grant as a form body; the token is percent-encoded so that its characters cannot
// split the form fields.
HubServer::Answer renew(HubServer& hub, const QString& refreshToken) {
    return hub.request("POST", "/oauth/token",
                       "grant_type=refresh_token&client_id=" + QByteArray(ClientId) +
                           "&refresh_token=" + QUrl::toPercentEncoding(refreshToken),
                       {{"Content-Type", "application/x-www-form-urlencoded"}});
}

// A memory card of `fill` bytes in the gzip form the application uploads, and its digest.
struct Card {
    QByteArray gzip;
    QByteArray sha;
};
// 1,048,584 bytes filled with `fill`, whose first 8 are then overwritten by the tag, leaving
// 1,048,576 fill bytes after it.
Card card(char fill) {
    QByteArray bytes(1'048'584, fill);
    bytes.replace(0, 8, "V32-MEMC");
    // The digest covers the uncompressed bytes, so it stays the same however the tool compresses
    // them.
    return {testing_support::GzipWithTool(bytes),
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

// `preconditions`: If-Match or If-None-Match, as the application sends them.
HubServer::Answer putCard(HubServer& hub, const QString& token, const Card& card, const QByteArray& game,
                          const Headers& preconditions = {}) {
    // The card's digest goes out as X-Card-Sha; callers that send If-Match quote that same digest.
    return hub.request("PUT", "/api/veltrano/cards/" + game, card.gzip,
                       bearer(token) +
                           Headers{{"Content-Type", "application/gzip"},
                                   {"X-Card-Sha", card.sha},
                                   {"X-Card-Updated", "2026-12-16T11:46:19.250Z"}} +
                           preconditions);
}

// Signs up and in with one fixed password; a failed sign-up is recorded but the test goes on, and
// a missing token comes back empty.
QString accessToken(HubServer& hub, const QString& email) {
    EXPECT_TRUE(hub.signUp(email, "correct horse"));
    return hub.signIn(email, "correct horse").value("access_token").toString();
}

} // namespace

TEST(HubFarm, TokensOfOneHubWorkOnTheOtherAndRenewalsRotateAcrossThem) {
    // Every hub gets a refresh grace of 1 second, so the wait below can run past it within the
    // test.
    HubFarm farm(HubFarm::Hubs, {"--refresh-grace", "1"});
    ASSERT_TRUE(farm.hub(0).signUp("ada@example.org", "correct horse"));
    const QJsonObject tokens = farm.hub(0).signIn("ada@example.org", "correct horse");
    // An access token issued by hub 0 is accepted by hub 1.
    EXPECT_EQ(rate(farm.hub(1), tokens.value("access_token").toString(), 4).status, 200);

    const QString first = tokens.value("refresh_token").toString();
    const HubServer::Answer renewed = renew(farm.hub(1), first);
    ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
    // The moment of the first rotation; the wait below ends 3 s after it, 2 s past the grace.
    const qint64 rotated = QDateTime::currentSecsSinceEpoch();
    const QString second = json(renewed.body).value("refresh_token").toString();
    EXPECT_EQ(rate(farm.hub(0), json(renewed.body).value("access_token").toString(), 5).status, 200);
    const HubServer::Answer again = renew(farm.hub(0), second);
    ASSERT_EQ(again.status, 200);
    const QString third = json(again.body).value("refresh_token").toString();

    // Past the grace, the token the other hub rotated comes back: a copy is in other hands, and
    // the whole sign-in ends on every hub.
    while (QDateTime::currentSecsSinceEpoch() < rotated + 3)
        QThread::msleep(100);
    EXPECT_EQ(renew(farm.hub(0), first).status, 403);
    // The third token was never reused, yet it is refused too, because reusing the first one ended
    // the whole sign-in.
    EXPECT_EQ(renew(farm.hub(1), third).status, 403);
}

TEST(HubFarm, ARotatedSigningKeyReachesEveryHubAndTheOldOneStillChecksItsTokens) {
    HubFarm farm;
    const QString before = accessToken(farm.hub(0), "ada@example.org");
    QProcess rotate;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELTRANO_HUB_DB_PASSWORD", farm.database().password());
    rotate.setProcessEnvironment(environment);
    // The hub program runs on its own with hub 0's data folder and the farm's database, the
    // password coming through the environment.
    rotate.start(VELTRANO_HUB_PATH, QStringList{"--rotate-signing-key", "--data", farm.hub(0).dataDir()} +
                                        farm.database().hubArguments());
    ASSERT_TRUE(rotate.waitForFinished(60'000));
    ASSERT_EQ(rotate.exitCode(), 0) << rotate.readAllStandardError().constData();

    QList<hub::SigningKey> keys;
    {
        QSqlDatabase database = farm.database().open("keys");
        // Ordered by `retired`, so the current key, whose `retired` is 0, is expected first.
        QSqlQuery query("SELECT id, secret, retired FROM signing_keys ORDER BY retired", database);
        while (query.next())
            keys.append(
                {query.value(0).toString(), query.value(1).toByteArray(), 0, query.value(2).toLongLong()});
    }
    // Called only after the block has destroyed the QSqlDatabase handle, because removing a
    // connection that is still in use draws a warning from Qt.
    QSqlDatabase::removeDatabase("keys");
    ASSERT_EQ(keys.size(), 2);
    ASSERT_EQ(keys.first().retired, 0); // the new key, current
    // Ada's subject comes from the old token's payload, its second dot-separated section, decoded
    // as base64url JSON.
    const hub::User ada{QJsonDocument::fromJson(QByteArray::fromBase64(before.section('.', 1, 1).toLatin1(),
                                                                       QByteArray::Base64UrlEncoding))
                            .object()
                            .value("sub")
                            .toString(),
                        "ada@example.org",
                        {},
                        {}};
    // A token signed with the new key alone, which a hub accepts only if the rotation reached it.
    const QString after =
        QString::fromLatin1(hub::Tokens({keys.first()}, {HubFarm::Issuer, ClientId,
                                                         "https://veltrano.example/api/veltrano", 3600})
                                .accessToken(ada));
    for (int index = 0; index < HubFarm::Hubs; ++index) {
        // The old token must pass as well, so the retired key still checks its tokens on every
        // hub.
        EXPECT_EQ(rate(farm.hub(index), after, 3).status, 200) << "hub " << index;
        EXPECT_EQ(rate(farm.hub(index), before, 3).status, 200) << "hub " << index;
    }
}

TEST(HubFarm, CardsAndRatingsAreTheSameThroughEitherHubAndThroughTheProxy) {
    HubFarm farm;
    const QString ada = accessToken(farm.hub(0), "ada@example.org");
    const QString bob = accessToken(farm.hub(1), "bob@example.org");
    const Card saved = card(7);
    ASSERT_EQ(putCard(farm.hub(0), ada, saved, "star-catcher").status, 200);
    const HubServer::Answer fetched =
        farm.hub(1).request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(ada));
    ASSERT_EQ(fetched.status, 200);
    // The stored gzip comes back byte for byte through the other hub.
    EXPECT_EQ(fetched.body, saved.gzip);

    ASSERT_EQ(rate(farm.hub(0), ada, 5).status, 200);
    ASSERT_EQ(rate(farm.hub(1), bob, 2).status, 200);
    const QByteArray one = farm.hub(0).request("GET", "/api/veltrano/games").body;
    EXPECT_EQ(json(one).value("games").toObject().value("star-catcher").toObject(),
              QJsonObject({{"rating", 3.5}, {"ratings", 2}, {"mine", 0}}));
    EXPECT_EQ(farm.hub(1).request("GET", "/api/veltrano/games").body, one);
    // Hub 1 and nginx must return exactly the same bytes as hub 0.
    EXPECT_EQ(farm.request("GET", "/api/veltrano/games").body, one);
}

TEST(HubFarm, NginxServesTheSiteFilesAndTheHubsWhatTheyMake) {
    HubFarm farm;
    const HubServer::Answer catalog = farm.request("GET", "/veltrano/catalog.json");
    ASSERT_EQ(catalog.status, 200);
    EXPECT_TRUE(json(catalog.body).contains("games"));
    EXPECT_EQ(farm.request("GET", "/veltrano/games/star-catcher/").status, 200); // a generated page
    EXPECT_EQ(farm.request("GET", "/healthz").body, "ok\n");
    // Counts, across both hubs' request logs, who served what: 0 catalogs means nginx served it
    // from the site folder, and 1 page means the generated page came from a hub.
    int catalogs = 0, pages = 0;
    for (int index = 0; index < HubFarm::Hubs; ++index)
        for (const QJsonValue& seen : farm.hub(index).requests()) {
            const QString path = seen.toObject().value("path").toString();
            catalogs += path == "/veltrano/catalog.json";
            pages += path == "/veltrano/games/star-catcher/";
        }
    EXPECT_EQ(catalogs, 0);
    EXPECT_EQ(pages, 1);
}

TEST(HubFarm, TwoComputersSavingOverTheSameCardThroughTwoHubsNeverBothWin) {
    HubFarm farm;
    const QString token = accessToken(farm.hub(0), "ada@example.org");
    Card seen = card(1);
    // If-None-Match "*" stores the first card only if none is stored yet.
    ASSERT_EQ(putCard(farm.hub(0), token, seen, "star-catcher", {{"If-None-Match", "*"}}).status, 200);
    // Each round both computers saw the same card and save their own over it at once, each
    // through another hub: one is stored, the other is told the card changed (and would ask its
    // player), never both.
    for (int round = 0; round < 8; ++round) {
        // Fills differ in every round: round 0 uses 10 and 11, round 7 uses 24 and 25, and none of
        // them is 1, the first card's fill.
        const Card mine[] = {card(char(10 + 2 * round)), card(char(11 + 2 * round))};
        // Both saves expect the digest of the last stored card, quoted like an entity tag.
        const Headers expected{{"If-Match", '"' + seen.sha + '"'}};
        // Hub 0's save runs on another thread while hub 1's runs here, so the two overlap.
        std::future<int> first = std::async(std::launch::async, [&] {
            return putCard(farm.hub(0), token, mine[0], "star-catcher", expected).status;
        });
        const int second = putCard(farm.hub(1), token, mine[1], "star-catcher", expected).status;
        const int statuses[] = {first.get(), second};
        // Exactly one 200, and the other must be 412, precondition failed.
        ASSERT_EQ(std::count(std::begin(statuses), std::end(statuses), 200), 1)
            << "round " << round << ": " << statuses[0] << " " << statuses[1];
        EXPECT_EQ(std::count(std::begin(statuses), std::end(statuses), 412), 1);
        // The winner is what the next round sees, and reading it back through nginx must give its
        // bytes.
        seen = mine[statuses[0] == 200 ? 0 : 1];
        EXPECT_EQ(farm.request("GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)).body, seen.gzip);
    }
}

TEST(HubFarm, TwoHubsWritingAtOnceLoseNothing) {
    HubFarm farm;
    constexpr int Players = 6;
    const QByteArray games[] = {"star-catcher", "av-demo", "gamepad-tester"};
    QStringList tokens;
    for (int player = 0; player < Players; ++player)
        tokens.append(accessToken(farm.hub(player % 2), QString("player%1@example.org").arg(player)));
    // Every player rates and saves every game, each write on the other hub than the last, all at once.
    std::vector<std::future<bool>> writers;
    for (int player = 0; player < Players; ++player)
        writers.push_back(std::async(std::launch::async, [&, player] {
            bool all = true;
            for (int round = 0; round < 3; ++round) {
                // The hub alternates with each round and starts on a different hub for odd and
                // even players.
                HubServer& hub = farm.hub((player + round) % 2);
                const QByteArray game = games[round];
                // The request comes before `&& all`, so a failure does not skip the later writes.
                // In round 0 the stars of players 0 to 5 are 1,2,3,4,5,1.
                all = rate(hub, tokens[player], 1 + (player + round) % 5, game).status == 200 && all;
                // Fill player*3+round gives each of the 18 player–game pairs its own card, 0 to
                // 17.
                all = putCard(hub, tokens[player], card(char(player * 3 + round)), game).status == 200 && all;
            }
            return all;
        }));
    for (auto& writer : writers)
        EXPECT_TRUE(writer.get());
    const QJsonObject ratings =
        json(farm.request("GET", "/api/veltrano/games").body).value("games").toObject();
    for (int round = 0; round < 3; ++round) {
        double sum = 0;
        // Recomputes the stars written above: round 0 sums to 16, so the expected rating is 16/6.
        for (int player = 0; player < Players; ++player)
            sum += 1 + (player + round) % 5;
        const QJsonObject summary = ratings.value(QString::fromLatin1(games[round])).toObject();
        EXPECT_EQ(summary.value("ratings").toInt(), Players) << games[round].constData();
        EXPECT_DOUBLE_EQ(summary.value("rating").toDouble(), sum / Players) << games[round].constData();
    }
    // Every player's last save of every game is read back through nginx.
    for (int player = 0; player < Players; ++player)
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(
                farm.request("GET", "/api/veltrano/cards/" + games[round], {}, bearer(tokens[player])).body,
                card(char(player * 3 + round)).gzip);
}
