#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "screens/account_view.h"
#include "style/question.h"
#include "tests/screens/catalog_view_fixture.h"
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
        view.handleNav(VLTNavLeft);
        view.handleNav(VLTNavLeft);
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

// A key pressed as the player would: delivered to whatever has the window's keyboard focus.
void Press(QWidget& window, int key, const QString& text = QString()) {
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
}

struct SignedInWindow {
    explicit SignedInWindow(FakeAccount& account) {
        account.signedInAs = QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.com"}};
        window.resize(1024, 576);
        view = new VLTAccountView(account, &window);
        view->resize(window.size());
        window.show();
        view->setFocus();
    }
    // The open question; answered ones are hidden until deleted.
    VLTQuestion* question() const {
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* question = dynamic_cast<VLTQuestion*>(child); question && question->isVisible())
                return question;
        return nullptr;
    }
    QWidget window;
    VLTAccountView* view;
};

TEST(AccountView, ReturnNeverDeletesTheAccountUnasked) {
    FakeAccount account;
    SignedInWindow shown(account);
    // Signed in, the focus rests on Back, so a double press from the catalog signs nobody out.
    EXPECT_EQ(shown.view->state().buttons().value(shown.view->state().focus()), "Back");
    shown.view->handleNav(VLTNavLeft);
    shown.view->handleNav(VLTNavLeft);
    EXPECT_EQ(shown.view->state().buttons().value(shown.view->state().focus()), "Delete account");
    Press(shown.window, Qt::Key_Return);
    VLTQuestion* question = shown.question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Delete your account?");
    EXPECT_EQ(shown.window.focusWidget(), question);
    EXPECT_EQ(question->answers()[question->focusedAnswer()].label, "Cancel");
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(shown.window), "account-delete-question"));

    // A held Return: it cancels, the screen (where Delete account still has the focus) asks again,
    // and so on; nothing is ever deleted.
    for (int repeat = 0; repeat < 4; ++repeat)
        Press(shown.window, Qt::Key_Return);
    ASSERT_NE(shown.question(), nullptr);
    // Escape and a pad's back cancel too.
    Press(shown.window, Qt::Key_Escape);
    EXPECT_EQ(shown.question(), nullptr);
    Press(shown.window, Qt::Key_Return);
    ASSERT_NE(shown.question(), nullptr);
    shown.question()->handleNav(VLTNavBack);
    EXPECT_EQ(shown.question(), nullptr);
    EXPECT_FALSE(account.calls.contains("delete"));
    EXPECT_EQ(shown.window.focusWidget(), shown.view);

    // Chosen on purpose, it deletes: right to the red answer, then select.
    Press(shown.window, Qt::Key_Return);
    Press(shown.window, Qt::Key_Right);
    EXPECT_EQ(shown.question()->focusedAnswer(), 1);
    Press(shown.window, Qt::Key_Return);
    EXPECT_EQ(account.calls, QStringList({"delete"}));
}

TEST(AccountView, FieldsAreReadOnlyWhileARequestRuns) {
    FakeAccount account;
    QWidget window;
    auto* view = new VLTAccountView(account, &window);
    window.resize(1024, 576);
    view->resize(window.size());
    window.show();
    Type(*view, Field::Email, "ann@example.com");
    Type(*view, Field::Password, "secret");
    view->handleNav(VLTNavSelect);
    view->handleNav(VLTNavSelect); // signs in
    ASSERT_TRUE(view->state().busy());
    QLineEdit* password = view->input(Field::Password);
    EXPECT_TRUE(password->isReadOnly());
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(password, &backspace);
    EXPECT_EQ(password->text(), "secret");
    account.answer("wrong password");
    EXPECT_FALSE(password->isReadOnly());
    EXPECT_EQ(view->state().text(Field::Password), "secret");

    view->handleNav(VLTNavSelect);
    account.answer();
    // Signed in: Return (or A) pressed twice goes back to the catalog, it does not sign out.
    EXPECT_EQ(view->state().buttons().value(view->state().focus()), "Back");
    EXPECT_TRUE(view->state().onButtonRow());
}

// A pad reaches the catalog server setting from here; the server chosen there signs the player out
// behind the screen, which shows the sign-in form once it has the keyboard back.
TEST(AccountView, OpensTheCatalogServerSettingAndFollowsTheSignOutItCauses) {
    FakeAccount account;
    account.signedInAs = QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.com"}};
    testing_support::RecordedShell shell;
    VLTSetApp(&shell);
    QWidget window;
    auto* view = new VLTAccountView(account, &window);
    window.resize(1024, 576);
    view->resize(window.size());
    window.show();
    view->handleNav(VLTNavLeft);
    view->handleNav(VLTNavSelect);
    EXPECT_EQ(shell.calls, QStringList{"server"});

    account.signedInAs.reset();
    QFocusEvent focusBack(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(view, &focusBack);
    EXPECT_FALSE(view->state().signedIn());
    EXPECT_EQ(view->state().buttons().value(view->state().focus()), "Sign in");
    EXPECT_EQ(view->state().row(), 0);
    VLTSetApp(nullptr);
}

} // namespace
