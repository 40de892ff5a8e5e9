// The application's API: ratings, reports, account deletion and usage events.
#include "tests/server/hub_test.h"

#include "contract/reports.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace hub_test;

namespace {

// Sets the caller's stars for one game. The body is sent as given, so callers can pass malformed
// JSON.
HubServer::Answer rate(HubServer& hub, const QString& token, const QByteArray& body,
                       const QByteArray& game = "star-catcher") {
    return hub.request("PUT", "/api/veltrano/games/" + game + "/rating", body, bearer(token) + jsonBody());
}

// Returns the per-game rating objects from the catalogue list, keyed by game id; the headers
// decide whose "mine" is filled in.
QJsonObject ratingsOf(HubServer& hub, const Headers& headers = {}) {
    const HubServer::Answer answer = hub.request("GET", "/api/veltrano/games", {}, headers);
    EXPECT_EQ(answer.status, 200);
    return json(answer.body).value("games").toObject();
}

} // namespace

TEST(HubApi, RatingsListEveryCatalogGameAndNeverRefuseAToken) {
    HubServer hub;
    const QString ada = accountToken(hub, "ada@example.org");
    const QString bob = accountToken(hub, "bob@example.org");
    ASSERT_EQ(rate(hub, ada, R"({"stars":5})").status, 200);
    ASSERT_EQ(rate(hub, bob, R"({"stars":2})").status, 200);

    const QJsonObject signedOut = ratingsOf(hub);
    // The keys come back sorted, as QJsonObject keeps them, and every catalogue game is listed
    // even when it has no ratings.
    EXPECT_EQ(signedOut.keys(), QStringList({"av-demo", "gamepad-tester", "star-catcher"}));
    // The average of 5 and 2 is 3.5 over 2 ratings, and "mine" is 0 when signed out.
    EXPECT_EQ(signedOut["star-catcher"].toObject(),
              QJsonObject({{"rating", 3.5}, {"ratings", 2}, {"mine", 0}}));
    EXPECT_EQ(signedOut["av-demo"].toObject(), QJsonObject({{"rating", 0}, {"ratings", 0}, {"mine", 0}}));
    // A bad token counts as none rather than failing the list.
    EXPECT_EQ(ratingsOf(hub, bearer("not.a.token")), signedOut);
    // With Ada's token, the same list fills in her own rating of 5.
    EXPECT_EQ(ratingsOf(hub, bearer(ada))["star-catcher"].toObject().value("mine").toInt(), 5);
}

TEST(HubApi, RatingAgainReplacesTheStarsAndAnswersTheBareRating) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(rate(hub, token, R"({"stars":1})").status, 200);
    const HubServer::Answer again = rate(hub, token, R"({"stars":4})");
    ASSERT_EQ(again.status, 200);
    // The second rating replaces the first instead of adding another: an average of 4 over 1
    // rating.
    EXPECT_EQ(json(again.body), QJsonObject({{"rating", 4}, {"ratings", 1}, {"mine", 4}}));
}

TEST(HubApi, RatingsAndReportsRefuseWhatTheyCannotTake) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    struct Case {
        QByteArray method, path, body;
        bool withToken;
        int status;
    };
    // Stars must be a whole JSON number from 1 to 5. The values 2.5, the string "3" and 1e300 are
    // all refused with 400, just like out-of-range values.
    const Case cases[] = {
        {"PUT", "games/star-catcher/rating", R"({"stars":0})", true, 400},
        {"PUT", "games/star-catcher/rating", R"({"stars":6})", true, 400},
        {"PUT", "games/star-catcher/rating", R"({"stars":2.5})", true, 400},
        {"PUT", "games/star-catcher/rating", R"({"stars":"3"})", true, 400},
        {"PUT", "games/star-catcher/rating", R"({"stars":1e300})", true, 400},
        {"PUT", "games/star-catcher/rating", "not json", true, 400},
        {"PUT", "games/star-catcher/rating", R"({"stars":3})", false, 401},
        {"PUT", "games/no-such-game/rating", R"({"stars":3})", true, 404},
        {"POST", "games/star-catcher/report", R"({"reason":"boring"})", true, 400},
        {"POST", "games/star-catcher/report", R"({"reason":"broken"})", false, 401},
        {"POST", "games/no-such-game/report", R"({"reason":"broken"})", true, 404},
        {"DELETE", "account", {}, false, 401},
    };
    for (const Case& test : cases) {
        const HubServer::Answer answer = hub.request(test.method, "/api/veltrano/" + test.path, test.body,
                                                     test.withToken ? bearer(token) : Headers());
        EXPECT_EQ(answer.status, test.status) << test.path.constData() << " " << test.body.constData();
        // Every refusal, whatever its status, still carries a non-empty error message.
        EXPECT_FALSE(json(answer.body).value("error").toString().isEmpty()) << answer.body.constData();
    }
}

TEST(HubApi, ReportsTakeEveryReasonTheApplicationOffers) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    // These are the report reasons the API accepts; "boring" is refused in the case table above.
    for (const char* reason : {"broken", "offensive", "copyright", "other"}) {
        const HubServer::Answer answer =
            hub.request("POST", "/api/veltrano/games/av-demo/report", compact({{"reason", reason}}),
                        bearer(token) + jsonBody());
        EXPECT_EQ(answer.status, 200) << reason;
    }
}

namespace {

// Runs `use` on the stopped hub's database.
void withDatabase(HubServer& hub, const std::function<void(QSqlQuery&)>& use) {
    {
        // The connection and the query live in this block so that neither is still in use when
        // removeDatabase drops the connection.
        QSqlDatabase database = hub.openDatabase("reports");
        EXPECT_TRUE(database.isOpen());
        QSqlQuery query(database);
        use(query);
    }
    QSqlDatabase::removeDatabase("reports");
}

// Every stored report as "game reason [comment]".
QStringList storedReports(HubServer& hub) {
    QStringList reports;
    withDatabase(hub, [&](QSqlQuery& query) {
        // The reports are sorted by game so that the expected list has a fixed order.
        EXPECT_TRUE(query.exec("SELECT game_id, reason, comment FROM reports ORDER BY game_id"));
        while (query.next())
            reports << query.value(0).toString() + " " + query.value(1).toString() + " [" +
                           query.value(2).toString() + "]";
    });
    return reports;
}

} // namespace

TEST(HubApi, ReportsKeepThePlayersCommentWithinItsLimit) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    const auto report = [&](const char* game, const QJsonObject& body) {
        const HubServer::Answer answer =
            hub.request("POST", QByteArray("/api/veltrano/games/") + game + "/report", compact(body),
                        bearer(token) + jsonBody());
        if (answer.status != 200) {
            EXPECT_FALSE(json(answer.body).value("error").toString().isEmpty());
        }
        return answer.status;
    };
    // The comment limit counts characters, not bytes: é takes two bytes in UTF-8, yet the
    // exactly-full comment passes and one more character fails. A comment that is not a string is
    // also refused.
    const QString longest(contract::ReportCommentLimit, QChar(u'é'));
    EXPECT_EQ(report("av-demo", {{"reason", "broken"}}), 200); // as the API always took it
    EXPECT_EQ(report("star-catcher", {{"reason", "other"}, {"comment", "Typo in the title"}}), 200);
    // Reporting again replaces the reason and the comment; white space around it is dropped.
    EXPECT_EQ(report("star-catcher", {{"reason", "other"}, {"comment", "  The door never opens.\n"}}), 200);
    EXPECT_EQ(report("gamepad-tester", {{"reason", "other"}, {"comment", longest}}), 200);
    EXPECT_EQ(report("gamepad-tester", {{"reason", "other"}, {"comment", longest + "x"}}), 400);
    EXPECT_EQ(report("gamepad-tester", {{"reason", "other"}, {"comment", 42}}), 400);
    // The hub is stopped before its database is read directly.
    hub.stop();
    // av-demo stores an empty comment because none was sent, and star-catcher keeps only its
    // later, trimmed comment.
    EXPECT_EQ(storedReports(hub), QStringList({"av-demo broken []", "gamepad-tester other [" + longest + "]",
                                               "star-catcher other [The door never opens.]"}));
}

TEST(HubApi, ReportsFromBeforeCommentsKeepTheirReason) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(hub.request("POST", "/api/veltrano/games/av-demo/report", compact({{"reason", "offensive"}}),
                          bearer(token) + jsonBody())
                  .status,
              200);
    hub.stop();
    // The database as a hub from before comments left it: without the column, and without what
    // later hubs added (the signing keys, the shared counts and relay rooms).
    withDatabase(hub, [](QSqlQuery& query) {
        EXPECT_TRUE(query.exec("ALTER TABLE reports DROP COLUMN comment"));
        for (const char* table : {"signing_keys", "attempts", "relay_rooms"})
            EXPECT_TRUE(query.exec(QString("DROP TABLE ") + table));
        // Setting the schema back to version 2 means the restart below must bring the database
        // forward. The old report keeps its reason and reads back with an empty comment.
        EXPECT_TRUE(query.exec("UPDATE schema_version SET version = 2"));
    });
    hub.start();
    hub.stop();
    EXPECT_EQ(storedReports(hub), QStringList({"av-demo offensive []"}));
}

TEST(HubApi, DeletingTheAccountRemovesEverythingItOwns) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(rate(hub, token, R"({"stars":5})").status, 200);
    ASSERT_EQ(hub.request("DELETE", "/api/veltrano/account", {}, bearer(token)).status, 200);
    // The account's rating is gone from the count, and signing in with its password now fails.
    EXPECT_EQ(ratingsOf(hub)["star-catcher"].toObject().value("ratings").toInt(), 0);
    EXPECT_TRUE(hub.signIn("ada@example.org", "correct horse").isEmpty());
    // The address is free again.
    EXPECT_TRUE(hub.signUp("ada@example.org", "correct horse"));
}

TEST(HubApi, EventsNeedNoTokenAndAreKept) {
    HubServer hub;
    const QByteArray good = compact({{"type", "play"}, {"game", "star-catcher"}, {"platform", "linux"}});
    EXPECT_EQ(hub.request("POST", "/api/veltrano/events", good, jsonBody()).status, 200);
    // Game ids must match the catalogue's lowercase form, no field may end in a newline, and the
    // platform field is required.
    for (const QJsonObject& bad :
         {QJsonObject{{"type", "play"}, {"game", "Star Catcher"}, {"platform", "linux"}},
          QJsonObject{{"type", "play"}, {"game", "star-catcher\n"}, {"platform", "linux"}},
          QJsonObject{{"type", "play\n"}, {"game", "star-catcher"}, {"platform", "linux"}},
          QJsonObject{{"type", "play"}, {"game", "star-catcher"}}}) {
        EXPECT_EQ(hub.request("POST", "/api/veltrano/events", compact(bad), jsonBody()).status, 400);
    }
    hub.stop();
    {
        QSqlDatabase database = hub.openDatabase("events");
        ASSERT_TRUE(database.isOpen());
        QSqlQuery query("SELECT type, game_id, platform FROM events", database);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString() + " " + query.value(1).toString() + " " +
                      query.value(2).toString(),
                  "play star-catcher linux");
        // Only the one good event is stored; none of the refused events left a row.
        EXPECT_FALSE(query.next());
    }
    QSqlDatabase::removeDatabase("events");
}

TEST(HubApi, AccountsRatingsAndTheSigningKeySurviveARestart) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    ASSERT_EQ(rate(hub, token, R"({"stars":4})").status, 200);
    hub.stop();
    hub.start();
    // The signing key is kept too: the token from before the restart still works.
    EXPECT_EQ(ratingsOf(hub, bearer(token))["star-catcher"].toObject().value("mine").toInt(), 4);
    // The password still signs in after the restart as well.
    EXPECT_FALSE(hub.signIn("ada@example.org", "correct horse").isEmpty());
}
