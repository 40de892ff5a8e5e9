#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "screens/account_view.h"
#include "tests/screens/fake_account.h"
#include "tests/screens/golden.h"

namespace {

using Field = VLTAccountForm::Field;

// Types into a field as the player would, through its text input.
void Type(VLTAccountView& view, Field field, const QString& text) {
    view.input(field)->setText(text);
    emit view.input(field)->textEdited(text);
}

TEST(AccountView, GoldenModes) {
    FakeAccount account;
    {
        VLTAccountView view(account);
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-signed-out"));
    }
    {
        account.signedInAs = QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.com"}};
        VLTAccountView view(account);
        view.handleNav(VLTNavRight);
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-signed-in-delete"));
        account.signedInAs.reset();
    }
    {
        VLTAccountView view(account);
        Type(view, Field::Email, "ann@example.com");
        view.handleNav(VLTNavDown);
        view.handleNav(VLTNavSelect); // no password yet
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-signing-in"));
        view.handleNav(VLTNavDown);
        view.handleNav(VLTNavRight);
        view.handleNav(VLTNavSelect); // Create account
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-creating"));
    }
    {
        VLTAccountView view(account);
        Type(view, Field::Email, "ann@example.com");
        Type(view, Field::Password, "secret");
        view.handleNav(VLTNavSelect); // to the password
        view.handleNav(VLTNavSelect); // signs in
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-busy"));
        account.answer();
        EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(view), "account-signed-in"));
    }
}

TEST(AccountView, InputsFollowTheFormAndTheCanvas) {
    FakeAccount account;
    VLTAccountView view(account);
    view.resize(1280, 720);
    view.show();
    EXPECT_TRUE(view.input(Field::Email)->isVisibleTo(&view));
    EXPECT_FALSE(view.input(Field::Name)->isVisibleTo(&view));
    EXPECT_EQ(view.input(Field::Password)->echoMode(), QLineEdit::Password);
    // The email box is (72, 198, 460, 44) on the canvas, scaled by 1.25, inset by 16 units.
    const QRect email = view.input(Field::Email)->geometry();
    EXPECT_EQ(email.left(), qRound((72 + 16) * 1.25));
    EXPECT_EQ(email.width(), qRound((460 - 32) * 1.25));
    EXPECT_NEAR(email.center().y(), (198 + 22) * 1.25, 2);
    // Focusing an input (a click into it) makes its row current.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(view.input(Field::Password), &focusIn);
    EXPECT_EQ(view.state().row(), 1);
}

} // namespace
