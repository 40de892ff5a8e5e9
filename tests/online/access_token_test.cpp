// Access tokens for the API: used while they are good for more than a minute, renewed with the
// refresh token before that, and never renewed over a sign-out or another sign-in.
#include <QJsonDocument>

#include "online/account.h"
#include "online/account_store.h"
#include "online/online_settings.h"
#include "tests/online/online_fixture.h"

namespace {

class AccessTokenTest : public OnlineTest {
  protected:
    void SetUp() override {
        SignIn();
        first = *VLTAccount::stored();
        ClearRequests();
    }
    // Moves the services' clock so the stored token runs out `seconds` from now.
    void ExpiresIn(double seconds) {
        VLTOnlineSettings::setClockOffset(0);
        const double expiresAt = VLTAccount::stored()->value("expires_at").toDouble();
        VLTOnlineSettings::setClockOffset(expiresAt - seconds - VLTOnlineSettings::now());
    }
    int Renewals() { return Requests("/oauth/token").size(); }

    QJsonObject first;
};

TEST_F(AccessTokenTest, RenewedOnlyWithinAMinuteOfRunningOut) {
    ExpiresIn(61);
    EXPECT_EQ(Token(), first.value("access_token").toString());
    EXPECT_EQ(Renewals(), 0);

    ExpiresIn(59);
    const auto renewed = Token();
    ASSERT_TRUE(renewed);
    EXPECT_EQ(Renewals(), 1);
    const QJsonObject now = *VLTAccount::stored();
    EXPECT_EQ(now.value("access_token"), *renewed);
    EXPECT_EQ(now.value("profile"), first.value("profile"));
    EXPECT_GT(now.value("expires_at").toDouble(), first.value("expires_at").toDouble());
    // The provider rotates refresh tokens: the new one is kept, the old one is spent.
    EXPECT_NE(now.value("refresh_token"), first.value("refresh_token"));
    // The renewed token is what the API accepts.
    EXPECT_EQ(Token(), *renewed);
    EXPECT_EQ(Renewals(), 1);
}

TEST_F(AccessTokenTest, AnswerWithoutRefreshTokenKeepsTheOldOne) {
    hub.setFault("POST /oauth/token", {{"noRefreshToken", true}});
    ExpiresIn(0);
    ASSERT_TRUE(Token());
    EXPECT_EQ(VLTAccount::stored()->value("refresh_token"), first.value("refresh_token"));
}

TEST_F(AccessTokenTest, NothingWithoutAUsableToken) {
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
    };
    const Case cases[] = {
        {"two-part access token", [](QJsonObject& a) { a.insert("access_token", "header.claims"); }},
        {"no access token", [](QJsonObject& a) { a.remove("access_token"); }},
        {"no profile", [](QJsonObject& a) { a.remove("profile"); }},
        {"run out, no refresh token",
         [](QJsonObject& a) {
             a.remove("refresh_token");
             a.insert("expires_at", 0);
         }},
        {"no expiry, refresh refused",
         [](QJsonObject& a) {
             a.remove("expires_at");
             a.insert("refresh_token", "not-a-refresh-token");
         }},
    };
    for (const Case& test : cases) {
        QJsonObject account = first;
        test.change(account);
        bool saved = false;
        VLTAccountStore::save(account, [&](bool written) { saved = written; });
        ASSERT_TRUE(testing_support::RunEventsUntil([&] { return saved; }));
        const QString before = accountText();
        EXPECT_EQ(Token(), std::nullopt) << test.what;
        EXPECT_EQ(accountText(), before) << test.what << ": a failed renewal keeps the user signed in";
    }
}

TEST_F(AccessTokenTest, RenewalNeverUndoesASignOutOrAnotherSignIn) {
    ExpiresIn(0);
    hub.setFault("POST /oauth/token", {{"delay", 500}, {"times", 1}});
    std::optional<std::optional<QString>> token;
    VLTAccount::accessToken([&](std::optional<QString> given) { token = given; });
    VLTAccount::signOut();
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return token.has_value(); }));
    EXPECT_EQ(*token, std::nullopt);
    EXPECT_FALSE(VLTAccount::stored());

    SignIn("bob@example.org", "another horse");
    const QString bob = accountText();
    ExpiresIn(0);
    hub.setFault("POST /oauth/token", {{"delay", 3000}, {"times", 1}});
    token.reset();
    const int sent = Renewals();
    VLTAccount::accessToken([&](std::optional<QString> given) { token = given; });
    // Carol signs in while the provider is still working on the renewal (her sign-up and sign-in
    // take the hub's password hashing twice, well under the renewal's delay).
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return Renewals() > sent; }));
    SignIn("carol@example.org", "third horse");
    const QString carol = accountText();
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return token.has_value(); }));
    EXPECT_EQ(*token, std::nullopt);
    EXPECT_EQ(accountText(), carol);
    EXPECT_NE(carol, bob);
}

} // namespace
