// Ratings, reports, account deletion and usage events against the hub's API.
#include "online/account.h"
#include "online/social.h"
#include "tests/online/online_fixture.h"

namespace {

// Wraps each social call so that it waits for its callback, which runs from the event loop, and
// returns the outcome like a plain function.
class SocialTest : public OnlineTest {
  protected:
    // The comma operator sets both fields; the hub paths used below, such as
    // /api/veltrano/games/star-catcher/rating, are built from this gameId.
    SocialTest() { game.gameId = "star-catcher", game.title = "Star Catcher"; }

    // The outer optional records that the callback ran, and the inner one is the table or nullopt
    // for an unusable answer; a timeout also gives nullopt, and the EXPECT marks it as a failure.
    std::optional<QHash<QString, VLTRating>> Ratings() {
        std::optional<std::optional<QHash<QString, VLTRating>>> result;
        VLTSocial::ratings([&](auto table) { result = table; });
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return result.has_value(); }));
        return result ? *result : std::nullopt;
    }
    // On a timeout the pair carries "(no answer)" as its message, so a test comparing the message
    // fails with a readable value.
    std::pair<std::optional<VLTRating>, std::optional<QString>> Rate(int stars) {
        std::optional<std::pair<std::optional<VLTRating>, std::optional<QString>>> result;
        VLTSocial::rate(game, stars, [&](auto rating, auto message) { result = {rating, message}; });
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return result.has_value(); }));
        return result.value_or(std::pair{std::nullopt, QString("(no answer)")});
    }
    // Report and Delete go through the fixture's Message: nullopt means success, and anything else
    // is the text shown to the player.
    std::optional<QString> Report(const QString& reason, const QString& comment = {}) {
        return Message([&](auto done) { VLTSocial::report(game, reason, comment, done); });
    }
    std::optional<QString> Delete() {
        return Message([](auto done) { VLTSocial::deleteAccount(done); });
    }
    // A request without that header reads as "", because missing members convert to an empty
    // string.
    QString authorization(const QJsonValue& request) {
        return request.toObject().value("headers").toObject().value("authorization").toString();
    }

    VLTGame game;
};

TEST_F(SocialTest, RatingsSignedOutAndIn) {
    auto table = Ratings();
    ASSERT_TRUE(table);
    EXPECT_EQ(authorization(Requests("/api/veltrano/games").last()), "");

    SignIn();
    const auto [rating, message] = Rate(4);
    EXPECT_EQ(message, std::nullopt);
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->mine, 4);
    EXPECT_GE(rating->count, 1);
    // The rating is sent as a PUT to the game's own rating path.
    EXPECT_EQ(Requests("/api/veltrano/games/star-catcher/rating").last().toObject().value("method"), "PUT");

    table = Ratings();
    ASSERT_TRUE(table && table->contains("star-catcher"));
    EXPECT_EQ(table->value("star-catcher").mine, 4);
    EXPECT_TRUE(authorization(Requests("/api/veltrano/games").last()).startsWith("Bearer "));

    VLTAccount::signOut();
    // Once signed out, the request no longer carries the bearer token, and the player's own rating
    // reads 0.
    EXPECT_EQ(Ratings()->value("star-catcher").mine, 0);
}

// The first answer (times 1) mixes a full entry, a non-object that is dropped, and an empty object
// that is kept with count 0, so two keys remain.
TEST_F(SocialTest, RatingsAnswerIsReadWithCare) {
    const QJsonObject games{{"good", QJsonObject{{"rating", 4.5}, {"ratings", 12}}},
                            {"odd", "not an object"},
                            {"bare", QJsonObject{}}};
    hub.setFault("GET /api/veltrano/games",
                 {{"status", 200}, {"body", QJsonObject{{"games", games}}}, {"times", 1}});
    const auto table = Ratings();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->keys().size(), 2);
    EXPECT_DOUBLE_EQ(table->value("good").average, 4.5);
    EXPECT_EQ(table->value("good").count, 12);
    EXPECT_EQ(table->value("bare").count, 0);
    EXPECT_FALSE(table->contains("odd"));
    // Each of these makes the whole table nullopt rather than empty: a 500, a body that is a JSON
    // array, and a games member that is a number.
    const QJsonObject unusable[] = {{{"status", 500}},
                                    {{"status", 200}, {"body", "[]"}},
                                    {{"status", 200}, {"body", QJsonObject{{"games", 3}}}}};
    for (const QJsonObject& fault : unusable) {
        hub.setFault("GET /api/veltrano/games", fault);
        EXPECT_FALSE(Ratings());
    }
}

// The request log is cleared first, so the final check covers only these three calls: signed out,
// each one answers at once, without reaching the hub.
TEST_F(SocialTest, SignedOutCallsSendNothing) {
    ClearRequests();
    const QString expired = "your session expired, please sign in again";
    EXPECT_EQ(Rate(5).second, expired);
    EXPECT_EQ(Report("broken"), expired);
    EXPECT_EQ(Delete(), expired);
    EXPECT_TRUE(hub.requests().isEmpty());
}

TEST_F(SocialTest, ReportAndDeleteAccount) {
    SignIn();
    for (const auto& [code, label] : VLTReportReasons)
        EXPECT_EQ(Report(code), std::nullopt) << code.toStdString();
    // The player's words go with the report; the hub says when there are too many.
    EXPECT_EQ(Report("other", "The door on level 3 never opens"), std::nullopt);
    // 281 characters is one more than the hub's limit of 280.
    EXPECT_EQ(Report("other", QString(281, 'x')), "the comment can have at most 280 characters");
    EXPECT_EQ(Delete(), std::nullopt);
    // The account is removed with a DELETE to the account path.
    EXPECT_EQ(Requests("/api/veltrano/account").last().toObject().value("method"), "DELETE");
    // The account is gone at the server: its token no longer counts.
    EXPECT_EQ(Report("other"), "your session expired, please sign in again");
}

// Each case puts the same fault on the rating and account paths. For example, a 200 with the body
// "ok" is an error for a rating, which needs an object, but a success ("") for deleting.
TEST_F(SocialTest, ErrorTexts) {
    SignIn();
    struct Case {
        const char* what;
        QJsonObject fault;
        QString rate, remove;
    };
    const QString later = "the server could not do it, please try later";
    const Case cases[] = {
        {"error member",
         {{"status", 500}, {"body", QJsonObject{{"error", "the disk is full"}}}},
         "the disk is full",
         "the disk is full"},
        {"not JSON", {{"status", 500}, {"body", "<html>oops</html>"}}, later, later},
        {"200 without an object", {{"status", 200}, {"body", "ok"}}, later, ""},
        {"not found", {{"status", 404}}, "this game is not in the catalog any more", later},
        {"unauthorised",
         {{"status", 401}},
         "your session expired, please sign in again",
         "your session expired, please sign in again"},
        {"dropped", {{"drop", true}}, "no connection to the server", "no connection to the server"},
    };
    for (const Case& test : cases) {
        // Faults are cleared first, so the previous case's fault cannot answer this one.
        hub.clearFaults();
        hub.setFault("/api/veltrano/games/star-catcher/rating", test.fault);
        hub.setFault("/api/veltrano/account", test.fault);
        // value_or("") turns a success into "" so it can be compared with the case's expected
        // text.
        EXPECT_EQ(Rate(3).second.value_or(""), test.rate) << test.what;
        EXPECT_EQ(Delete().value_or(""), test.remove) << test.what;
    }
}

TEST_F(SocialTest, EventsCarryNoToken) {
    SignIn();
    VLTSocial::track("play", game);
    // track takes no callback, so the test waits until the hub has logged the event.
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return !Requests("/api/veltrano/events").isEmpty(); }));
    const QJsonObject event = Requests("/api/veltrano/events").first().toObject();
    EXPECT_EQ(event.value("method"), "POST");
    EXPECT_EQ(authorization(event), "");
    EXPECT_EQ(event.value("headers").toObject().value("content-type"), "application/json");
}

TEST_F(SocialTest, PageAddressAndShareText) {
    EXPECT_EQ(VLTSocial::pageUrl(game), hub.catalogBase() + "games/star-catcher/");
    EXPECT_EQ(VLTSocial::shareText(game),
              "I'm playing Star Catcher on Veltrano, pixel art games for the V32 console.");
    EXPECT_EQ(VLTSocial::starWord(0), "");
    EXPECT_EQ(VLTSocial::starWord(5), "Excellent");
    EXPECT_EQ(VLTSocial::reasonLabel(3), "Something else");
}

} // namespace
