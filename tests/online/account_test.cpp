// Sign in, sign up, password reset and access tokens against the hub's identity provider, with its
// switches standing in for odd answers, wrong tokens and a network that is gone.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <sys/stat.h>

#include "online/account.h"
#include "online/online_settings.h"
#include "tests/online/logged_warnings.h"
#include "tests/online/online_fixture.h"

namespace {

// The one message for a request that gets no usable answer: a dropped connection, a stopped hub,
// or a sign-up error with no body at all.
const QString kUnreachable = "Could not reach the sign in server. Check the internet connection.";

class AccountTest : public OnlineTest {
  protected:
    // Wraps the callback API through Message: nullopt means the sign-in succeeded, and otherwise
    // the user-facing error text is returned.
    std::optional<QString> SignInAs(const QString& email, const QString& password) {
        return Message([&](auto done) { VLTAccount::signInEmail(email, password, done); });
    }
    std::optional<QString> SignUp(const QString& name, const QString& email, const QString& password) {
        return Message([&](auto done) { VLTAccount::signUpName(name, email, password, done); });
    }
};

TEST_F(AccountTest, SignInStoresTheAccountPrivately) {
    // The password's leading space, plus, ampersand, equals and percent would all be changed or
    // split by a form body that did not escape them.
    ASSERT_TRUE(hub.signUp("ada@example.org", " pass+word &=%"));
    // The e-mail's blanks and tabs go; the password's leading space and "+" reach the provider.
    EXPECT_EQ(SignInAs(" \tada@example.org ", " pass+word &=%"), std::nullopt);
    const auto profile = VLTAccount::profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value("email"), "ada@example.org");
    EXPECT_TRUE(profile->value("sub").isString());

    const QJsonObject stored = *VLTAccount::stored();
    for (const char* key : {"id_token", "access_token", "refresh_token"})
        EXPECT_TRUE(stored.value(key).isString()) << key;
    // The expiry is in seconds and lies within a year of now, and it is more than a minute ahead,
    // so the fresh token is not treated as about to run out.
    EXPECT_NEAR(stored.value("expires_at").toDouble(), VLTOnlineSettings::now(), 365 * 86400.0);
    EXPECT_GT(stored.value("expires_at").toDouble(), VLTOnlineSettings::now() + 60);
    EXPECT_FALSE(accountText().contains('\n')) << "written compact";
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(VLTAccount::path()).constData(), &info), 0);
    // Only the owner may read or write the file that holds the tokens.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The last request the hub saw is the token exchange, and it is sent as a form body rather
    // than JSON.
    const auto token = hub.requests().last().toObject();
    EXPECT_EQ(token.value("path"), "/oauth/token");
    EXPECT_EQ(token.value("headers").toObject().value("content-type"), "application/x-www-form-urlencoded");

    // Without a keyring the tokens are in the file, and the program says so once, without them.
    EXPECT_EQ(SignInAs("ada@example.org", " pass+word &=%"), std::nullopt);
    // Two sign-ins give only one warning about the unencrypted file, and the loop below checks
    // that no token value appears in it.
    const QStringList unencrypted = LoggedWarnings().filter("unencrypted");
    EXPECT_EQ(unencrypted.size(), 1);
    for (const char* key : {"access_token", "refresh_token", "id_token"})
        EXPECT_FALSE(unencrypted.join('\n').contains(VLTAccount::stored()->value(key).toString())) << key;

    // Signing out removes both the in-memory profile and the file.
    VLTAccount::signOut();
    EXPECT_FALSE(VLTAccount::profile());
    EXPECT_FALSE(QFile::exists(VLTAccount::path()));
}

TEST_F(AccountTest, SignInFailures) {
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    struct Case {
        const char* what;
        QJsonObject fault; // on the token route; none: a wrong password
        QString message;
    };
    // The one case with an empty message expects a successful sign-in: an audience list is
    // accepted where a single foreign audience is refused. The issuer must match exactly, so
    // hub.idp() without its trailing slash fails.
    const Case cases[] = {
        {"wrong password", {}, "Wrong email or password."},
        {"issuer of another provider",
         {{"iss", "https://id.elsewhere.example/"}},
         "the sign in answer was not valid"},
        {"issuer without its slash", {{"iss", hub.idp()}}, "the sign in answer was not valid"},
        {"audience of another client", {{"aud", "someone-else"}}, "the sign in answer was not valid"},
        {"audience among others", {{"aud", QJsonArray{"other", "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a"}}}, ""},
        {"malformed identity token",
         {{"status", 200}, {"body", QJsonObject{{"id_token", "a.%%%.c"}}}},
         "the sign in answer was not valid"},
        {"two-part identity token",
         {{"status", 200}, {"body", QJsonObject{{"id_token", "a.b"}}}},
         "the sign in answer was not valid"},
        {"provider's own words",
         {{"status", 429}, {"body", QJsonObject{{"error_description", "Too many attempts."}}}},
         "Too many attempts."},
        {"not JSON",
         {{"status", 502}, {"body", "<html>bad gateway</html>"}},
         "the sign in server did not answer as expected"},
        {"no token, no description",
         {{"status", 200}, {"body", QJsonObject{{"error", "x"}}}},
         "the sign in server did not answer as expected"},
        {"dropped connection", {{"drop", true}}, kUnreachable},
    };
    // Each case starts signed out and with no faults, so a success or a fault from one case cannot
    // carry over to the next.
    for (const Case& test : cases) {
        VLTAccount::signOut();
        hub.clearFaults();
        if (!test.fault.isEmpty()) hub.setFault("POST /oauth/token", test.fault);
        // With no fault the wrong password is the cause of failure; with a fault the correct
        // password is sent, so only the fault can make the sign-in fail.
        const auto message =
            SignInAs("ada@example.org", test.fault.isEmpty() ? "wrong horse" : "correct horse");
        EXPECT_EQ(message.value_or(""), test.message) << test.what;
        // A profile exists exactly when no message is returned.
        EXPECT_EQ(VLTAccount::profile().has_value(), test.message.isEmpty()) << test.what;
    }
}

TEST_F(AccountTest, AnAccountThatCannotBeSavedIsReported) {
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    // A folder where the account file belongs stops the write, for root too.
    ASSERT_TRUE(QDir().mkpath(VLTAccount::path()));
    EXPECT_EQ(SignInAs("ada@example.org", "correct horse"), "Could not save the account on this computer.");
    EXPECT_FALSE(VLTAccount::profile());
}

TEST_F(AccountTest, FailedSignInKeepsTheStoredAccount) {
    SignIn("ada@example.org", "correct horse");
    const QString before = accountText();
    EXPECT_EQ(SignInAs("ada@example.org", "wrong horse"), "Wrong email or password.");
    // With the hub stopped, sign-in, sign-up and password reset all report the same unreachable
    // message, and none of them touches the stored account.
    hub.stop();
    EXPECT_EQ(SignInAs("ada@example.org", "correct horse"), kUnreachable);
    EXPECT_EQ(SignUp("", "bob@example.org", "correct horse"), kUnreachable);
    EXPECT_EQ(Message([](auto done) { VLTAccount::resetPassword("ada@example.org", done); }), kUnreachable);
    EXPECT_EQ(accountText(), before);
}

TEST_F(AccountTest, SignUpThenSignIn) {
    // Name and e-mail are trimmed of spaces and tabs before they are sent.
    EXPECT_EQ(SignUp("  Ada Lovelace\t", " ada@example.org", "pass+word1"), std::nullopt);
    EXPECT_EQ(VLTAccount::profile()->value("name"), "Ada Lovelace");
    EXPECT_EQ(VLTAccount::profile()->value("email"), "ada@example.org");
    // The "+" reached the provider as a plus sign: the same password signs in again.
    VLTAccount::signOut();
    EXPECT_EQ(SignInAs("ada@example.org", "pass+word1"), std::nullopt);
}

TEST_F(AccountTest, SignUpFailures) {
    ASSERT_TRUE(hub.signUp("taken@example.org", "correct horse"));
    struct Case {
        const char* what;
        QString email, password;
        QJsonObject fault; // on the sign-up route
        QString message;
    };
    // The code invalid_signup maps to the account-exists text, and error invalid_password maps to
    // the length rule. A description or message member is passed through, with the number 42
    // turned into "42", and so is a plain text body. An empty object gives the generic text.
    const Case cases[] = {
        {"account exists",
         "taken@example.org",
         "correct horse",
         {},
         "There is already an account with this email (or it can't be used). Try signing in."},
        {"short password", "new@example.org", "short", {}, "The password must have at least 8 characters."},
        {"invalid_signup",
         "new@example.org",
         "correct horse",
         {{"status", 400}, {"body", QJsonObject{{"code", "invalid_signup"}}}},
         "There is already an account with this email (or it can't be used). Try signing in."},
        {"error member",
         "new@example.org",
         "correct horse",
         {{"status", 400}, {"body", QJsonObject{{"error", "invalid_password"}}}},
         "The password must have at least 8 characters."},
        {"description",
         "new@example.org",
         "correct horse",
         {{"status", 400},
          {"body", QJsonObject{{"code", "bad_email"}, {"description", "That is not an address."}}}},
         "That is not an address."},
        {"message",
         "new@example.org",
         "correct horse",
         {{"status", 500}, {"body", QJsonObject{{"message", 42}}}},
         "42"},
        {"text body",
         "new@example.org",
         "correct horse",
         {{"status", 503}, {"body", "down for maintenance"}},
         "down for maintenance"},
        {"nothing to say",
         "new@example.org",
         "correct horse",
         {{"status", 500}, {"body", QJsonObject{}}},
         "Could not create the account."},
        {"no body at all", "new@example.org", "correct horse", {{"status", 500}}, kUnreachable},
    };
    for (const Case& test : cases) {
        hub.clearFaults();
        if (!test.fault.isEmpty()) hub.setFault("POST /dbconnections/signup", test.fault);
        EXPECT_EQ(SignUp("", test.email, test.password).value_or(""), test.message) << test.what;
        // No failed sign-up leaves a profile behind.
        EXPECT_FALSE(VLTAccount::profile()) << test.what;
    }
    // Created, but the sign-in that follows fails: its message is the one reported.
    hub.clearFaults();
    // The account is created, but the token route then refuses, so the sign-in's own message is
    // the one returned.
    hub.setFault("POST /oauth/token",
                 {{"status", 403}, {"body", QJsonObject{{"error_description", "Blocked."}}}});
    EXPECT_EQ(SignUp("", "late@example.org", "correct horse"), "Blocked.");
}

TEST_F(AccountTest, PasswordReset) {
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    const auto reset = [&](const QString& email) {
        return Message([&](auto done) { VLTAccount::resetPassword(email, done); });
    };
    EXPECT_EQ(reset(" ada@example.org\t"), std::nullopt);
    // An unknown address is also reported as success.
    EXPECT_EQ(reset("nobody@example.org"), std::nullopt);
    // With times 1, the fault answers only the next request to that route.
    hub.setFault(
        "POST /dbconnections/change_password",
        {{"status", 400}, {"body", QJsonObject{{"error_description", "Bad address."}}}, {"times", 1}});
    EXPECT_EQ(reset("ada@example.org"), "Bad address.");
    // Unlike sign-up, a 500 with no body here gives the reset's own message, not the unreachable
    // one.
    hub.setFault("POST /dbconnections/change_password", {{"status", 500}, {"times", 1}});
    EXPECT_EQ(reset("ada@example.org"), "Could not send the email.");
    // The reset request goes out as JSON, unlike the form body of the token route.
    const QJsonArray sent = Requests("/dbconnections/change_password");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().toObject().value("headers").toObject().value("content-type"), "application/json");
}

TEST_F(AccountTest, FormBodyEscapesEverythingButUnreservedCharacters) {
    // A space becomes %20, not a plus sign, and é is escaped as its two UTF-8 bytes. grant_type
    // comes out ahead of password although it was passed second.
    EXPECT_EQ(VLTAccount::FormBody({{"password", " a+b&c=d%é"}, {"grant_type", "refresh_token"}}),
              "grant_type=refresh_token&password=%20a%2Bb%26c%3Dd%25%C3%A9");
}

} // namespace
