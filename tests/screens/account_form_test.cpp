/*
 * Drives VLTAccountForm directly against a FakeAccount, whose answer() completes a pending
 * request, so each test can check the form before and after the reply. The fixture counts the
 * form's callbacks: one sets askedToDelete, one bumps left and one bumps serverChosen. Tests press
 * buttons by label or move with navigation keys, then read the fields, buttons, message, colour,
 * row and focus the form exposes to check validation, blocking while busy, mode switches and
 * sign-out.
 */
#include "screens/account_form.h"

#include <gtest/gtest.h>

#include "style/screen_style.h"
#include "tests/screens/fake_account.h"

namespace {

using Field = VLTAccountForm::Field;

struct AccountForm : testing::Test {
    FakeAccount account;
    int left = 0;
    int serverChosen = 0;
    bool askedToDelete = false;
    // Initialized last by declaration order, after account and the counters that make() captures;
    // moving it above them would build the form from unconstructed members.
    std::unique_ptr<VLTAccountForm> form = make();

    std::unique_ptr<VLTAccountForm> make() {
        return std::make_unique<VLTAccountForm>(
            account, VLTAccountForm::Events{[] {}, [this] { askedToDelete = true; }, [this] { ++left; },
                                            [this] { ++serverChosen; }});
    }
    // The form is rebuilt so it starts in the mode of the account it is given.
    void signIn() {
        account.signedInAs = QJsonObject{{"name", "Ann"}};
        form = make();
    }
    // Presses the button with this label.
    void press(const QString& label) {
        // On a missing label the assertion only returns from this helper and the test goes on; the
        // label is printed to show which one.
        ASSERT_TRUE(form->buttons().contains(label)) << label.toStdString();
        form->press(static_cast<int>(form->buttons().indexOf(label)));
    }
};

TEST_F(AccountForm, EachModeHasItsFieldsAndButtons) {
    EXPECT_EQ(form->fields(), (QList<Field>{Field::Email, Field::Password}));
    EXPECT_EQ(form->buttons(),
              (QStringList{"Sign in", "Create account", "Forgot password", "Catalog Server…", "Back"}));
    EXPECT_EQ(form->placeholder(Field::Password), "Password");
    press("Create account");
    EXPECT_TRUE(form->creating());
    EXPECT_EQ(form->fields(), (QList<Field>{Field::Name, Field::Email, Field::Password}));
    EXPECT_EQ(form->buttons(), (QStringList{"Create account", "I have an account", "Back"}));
    EXPECT_EQ(form->placeholder(Field::Password), "Password (at least 8 characters)");
    press("I have an account");
    EXPECT_FALSE(form->creating());
    signIn();
    // Signed in there is nothing to type, so the focus starts on the buttons.
    EXPECT_TRUE(form->fields().isEmpty());
    EXPECT_EQ(form->buttons(), (QStringList{"Sign out", "Delete account", "Catalog Server…", "Back"}));
    EXPECT_TRUE(form->onButtonRow());
}

TEST_F(AccountForm, EmailNeedsADotAfterTheAt) {
    // Without a dot after the @, with no @, or empty, the email is refused; surrounding spaces are
    // trimmed before the check and before the request.
    const std::pair<const char*, bool> cases[] = {
        {"ann@example", false},    {"ann.b@example", false}, {"ann", false}, {"", false},
        {"ann@example.com", true}, {"  ann@b.c  ", true},
    };
    for (const auto& [email, valid] : cases) {
        // A fresh form per case, since an accepted case leaves the form busy.
        form = make();
        form->setText(Field::Email, email);
        form->setText(Field::Password, "secret");
        press("Sign in");
        EXPECT_EQ(form->busy(), valid) << email;
        if (valid) {
            EXPECT_EQ(account.calls.last(), "signIn " + QString(email).trimmed() + " secret");
        } else {
            EXPECT_EQ(form->message(), "Type the email of your account.");
            EXPECT_EQ(form->messageColor(), VLTStyle::Red);
            EXPECT_EQ(form->row(), 0); // the email row
        }
    }
}

TEST_F(AccountForm, ASevenCharacterPasswordSignsInButCannotCreateAnAccount) {
    form->setText(Field::Email, "ann@example.com");
    // An empty password is refused with the focus on row 1, the password; seven characters are
    // then enough to sign in.
    form->setText(Field::Password, "");
    press("Sign in");
    EXPECT_EQ(form->message(), "Type your password.");
    EXPECT_EQ(form->row(), 1);
    form->setText(Field::Password, "1234567");
    press("Sign in");
    EXPECT_TRUE(form->busy());

    // A new form, since the last one is busy with the sign-in.
    form = make();
    press("Create account");
    form->setText(Field::Email, "ann@example.com");
    form->setText(Field::Password, "1234567");
    press("Create account");
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->message(), "The password must have at least 8 characters.");
    // Creating puts Name first, so the password is row 2 here.
    EXPECT_EQ(form->row(), 2);
    form->setText(Field::Name, "Ann");
    form->setText(Field::Password, "12345678");
    press("Create account");
    EXPECT_EQ(account.calls.last(), "signUp Ann ann@example.com 12345678");
    EXPECT_EQ(form->message(), "Creating your account…");
    // answer() without text is a success: the form leaves creating mode, clears the password and,
    // now signed in, shows no fields.
    account.answer();
    EXPECT_EQ(form->message(), "Account created. You are signed in.");
    EXPECT_EQ(form->messageColor(), VLTStyle::Green);
    EXPECT_FALSE(form->creating());
    EXPECT_TRUE(form->text(Field::Password).isEmpty());
    EXPECT_TRUE(form->fields().isEmpty());
}

TEST_F(AccountForm, NothingButTheAnswerActsWhileARequestIsInFlight) {
    form->setText(Field::Email, "ann@example.com");
    form->setText(Field::Password, "wrong");
    press("Sign in");
    const QStringList before = account.calls;
    // While busy, Back, Select and the first four buttons are all ignored: nothing leaves and no
    // request is made.
    for (const VLTNav nav : {VLTNavBack, VLTNavSelect})
        form->handleNav(nav);
    for (int button = 0; button < 4; ++button)
        form->press(button);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(account.calls, before);
    EXPECT_EQ(form->message(), "Signing in…");
    // A failure is shown in red and the form keeps what was typed, password included.
    account.answer("wrong email or password");
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->message(), "wrong email or password");
    EXPECT_EQ(form->messageColor(), VLTStyle::Red);
    EXPECT_EQ(form->text(Field::Password), "wrong");
    // Once the answer is in, Back leaves again.
    form->handleNav(VLTNavBack);
    EXPECT_EQ(left, 1);
}

TEST_F(AccountForm, ReturnInTheEmailMovesOnAndInThePasswordSignsIn) {
    EXPECT_EQ(form->row(), 0);
    form->setText(Field::Email, "ann@example.com");
    // Select on the email row only moves down to the password.
    form->handleNav(VLTNavSelect);
    EXPECT_EQ(form->row(), 1);
    form->setText(Field::Password, "secret");
    form->handleNav(VLTNavSelect);
    EXPECT_EQ(account.calls.last(), "signIn ann@example.com secret");
    account.answer();
    EXPECT_EQ(form->message(), "Signed in.");
}

TEST_F(AccountForm, RowsAndButtonsMoveWithinTheirBounds) {
    form->handleNav(VLTNavUp);
    EXPECT_EQ(form->row(), 0);
    // Four Downs from row 0 stop on the button row after the two fields; six Rights stop at index
    // 4, Back, the last of five buttons.
    for (int k = 0; k < 4; ++k)
        form->handleNav(VLTNavDown);
    EXPECT_TRUE(form->onButtonRow());
    for (int k = 0; k < 6; ++k)
        form->handleNav(VLTNavRight);
    EXPECT_EQ(form->focus(), 4);
    form->handleNav(VLTNavSelect); // Back
    EXPECT_EQ(left, 1);
    // Six Lefts stop at the first button.
    for (int k = 0; k < 6; ++k)
        form->handleNav(VLTNavLeft);
    EXPECT_EQ(form->focus(), 0);
    // A form opened with the email already typed starts on the password.
    form->setText(Field::Email, "ann@example.com");
    // Switching modes and back keeps the typed email.
    press("Create account");
    press("I have an account");
    EXPECT_EQ(form->row(), 1);
}

TEST_F(AccountForm, ForgotPasswordNeedsAnEmailFirst) {
    press("Forgot password");
    EXPECT_EQ(form->message(), "Type the email of your account first, then choose Forgot password.");
    EXPECT_TRUE(account.calls.isEmpty());
    // The reset does not need the dot that signing in does; the email is only trimmed and sent.
    form->setText(Field::Email, " ann@example ");
    press("Forgot password");
    EXPECT_EQ(account.calls.last(), "reset ann@example");
    account.answer();
    EXPECT_EQ(form->message(),
              "If there is an account for ann@example, an email is on its way with a link to "
              "choose a new password.");
}

TEST_F(AccountForm, SignOutAndDeleteTheAccount) {
    signIn();
    press("Sign out");
    EXPECT_FALSE(form->signedIn());
    EXPECT_EQ(form->message(), "Signed out.");
    // Signing out is reported in secondary text, neither green nor red.
    EXPECT_EQ(form->messageColor(), VLTStyle::SecondaryText);

    signIn();
    press("Delete account");
    EXPECT_TRUE(askedToDelete);
    // Pressing Delete account only asks; the request waits for deleteConfirmed.
    EXPECT_TRUE(account.calls.isEmpty() || account.calls.last() != "delete"); // only once confirmed
    form->deleteConfirmed();
    EXPECT_EQ(form->message(), "Deleting your account…");
    account.answer("the server could not do it, please try later");
    // A failed delete prefixes the reason and keeps the player signed in, so a second confirmation
    // can try again.
    EXPECT_EQ(form->message(), "Could not delete the account: the server could not do it, please try later");
    EXPECT_TRUE(form->signedIn());
    form->deleteConfirmed();
    account.answer();
    EXPECT_FALSE(form->signedIn());
    EXPECT_EQ(form->message(), "Your account and its ratings and reports were deleted.");
}

// The catalog server setting is one press away for a pad; choosing another server signs the player
// out behind the screen, and the form then offers signing in with a focus inside its buttons.
TEST_F(AccountForm, CatalogServerOpensTheSettingAndTheFormFollowsASignOut) {
    signIn();
    press("Catalog Server…");
    EXPECT_EQ(serverChosen, 1);
    form->followAccount();
    // Focus 3 is Catalog Server… in the signed-in button list.
    EXPECT_EQ(form->focus(), 3) << "nothing changed: the focus stays";
    account.signedInAs.reset();
    // Once the account is signed out behind the form, followAccount switches to the sign-in fields
    // and resets row and focus to 0.
    form->followAccount();
    EXPECT_FALSE(form->signedIn());
    EXPECT_EQ(form->fields(), (QList<Field>{Field::Email, Field::Password}));
    EXPECT_EQ(form->row(), 0);
    EXPECT_EQ(form->focus(), 0);
}

TEST_F(AccountForm, AnAnswerAfterThePlayerLeftIsDropped) {
    form->setText(Field::Email, "ann@example.com");
    form->setText(Field::Password, "secret");
    press("Sign in");
    // The form is destroyed while its sign-in is still pending.
    form.reset();
    account.answer(); // would touch the freed form otherwise (the sanitizers would tell)
    // The fake account still completes the sign-in on its side.
    EXPECT_TRUE(account.signedInAs.has_value());
}

TEST_F(AccountForm, ASignInWhoseTokensCannotBeReadSaysSo) {
    // A sign-in problem set on the account is shown in red as soon as a signed-in form is built.
    account.signInProblem = "Your sign-in could not be read from the keyring. Sign in again.";
    signIn();
    EXPECT_EQ(form->message(), *account.signInProblem);
    EXPECT_EQ(form->messageColor(), VLTStyle::Red);
    // Signed out, there is nothing to read.
    account.signedInAs.reset();
    form = make();
    EXPECT_TRUE(form->message().isEmpty());
}

} // namespace
