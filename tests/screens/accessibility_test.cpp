// What a screen reader gets from the painted screens, read through Qt's accessibility interfaces
// as a reader's bridge reads them: names, roles, states, and the focus as the player moves.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <gtest/gtest.h>

#include "screens/account_view.h"
#include "screens/credits_view.h"
#include "tests/screens/catalog_view_fixture.h"
#include "tests/screens/fake_account.h"

using testing_support::CatalogViewTest;

namespace {

// What a reader is told has the focus inside `screen`, as (role, name).
QPair<QAccessible::Role, QString> Focused(QAccessibleInterface* screen) {
    // With no focused child the pair is NoRole and an empty name, so a comparison against a real
    // role fails instead of dereferencing null.
    QAccessibleInterface* child = screen->focusChild();
    if (!child) return {QAccessible::NoRole, QString()};
    return {child->role(), child->text(QAccessible::Name)};
}

// The first descendant of `root` with this role and name, depth first.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role, const QString& name) {
    // The root is checked before its children, so a match at the top wins; children the interface
    // cannot supply come back null and are skipped.
    if (root->role() == role && root->text(QAccessible::Name) == name) return root;
    for (int k = 0; k < root->childCount(); ++k)
        if (QAccessibleInterface* child = root->child(k))
            if (QAccessibleInterface* found = Find(child, role, name)) return found;
    return nullptr;
}

// Turns Qt's accessibility on for each test's lifetime and off again afterwards, so no test leaves
// it active for the next.
class ScreenAccessibility : public CatalogViewTest {
  protected:
    ScreenAccessibility() { QAccessible::setActive(true); }
    ~ScreenAccessibility() override { QAccessible::setActive(false); }
};

TEST_F(ScreenAccessibility, TheCatalogReadsAsListsTextAndButtons) {
    OpenServedCatalog();
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(View.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(QAccessible::Name), "Catalog");

    // The game cards sit in a list named Games; the served catalog yields exactly two of them.
    QAccessibleInterface* games = Find(screen, QAccessible::List, "Games");
    ASSERT_NE(games, nullptr);
    ASSERT_EQ(games->childCount(), 2);
    QAccessibleInterface* first = games->child(0);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), "Star Catcher");
    // On opening, the first card is both the selection and the focus a reader announces.
    EXPECT_TRUE(first->state().selected);
    EXPECT_TRUE(first->state().focused);
    EXPECT_EQ(first->parent(), games);
    // indexOfChild must map the second child back to 1, and the card needs a non-empty rectangle
    // for a reader to point at.
    EXPECT_EQ(games->indexOfChild(games->child(1)), 1);
    EXPECT_FALSE(first->rect().isEmpty());

    QAccessibleInterface* details = Find(screen, QAccessible::StaticText, "Star Catcher");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->text(QAccessible::Description).contains("Catch the falling stars."));
    for (const char* name :
         {"Credits", "Sign in", "Phone joystick", "All genres", "Search", "Website", "Share", "Report"})
        EXPECT_NE(Find(screen, QAccessible::PushButton, name), nullptr) << name;
    // Delete is there for a game that is not installed, but hidden.
    QAccessibleInterface* remove = Find(screen, QAccessible::PushButton, "Delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->state().invisible);

    // The focus follows the player, card by card and into the details.
    Key(Qt::Key_Right);
    // One Right steps to the second card, and the reader sees the focus move to Night Garden as a
    // list item.
    EXPECT_EQ(Focused(screen), qMakePair(QAccessible::ListItem, QString("Night Garden")));
    Key(Qt::Key_Down);
    // Down leaves the cards for the details' first button, whose name only starts with Download,
    // so just the prefix is checked and the full name is printed on failure.
    EXPECT_EQ(Focused(screen).first, QAccessible::PushButton);
    EXPECT_TRUE(Focused(screen).second.startsWith("Download")) << Focused(screen).second.toStdString();
    Key(Qt::Key_Right);
    EXPECT_EQ(Focused(screen), qMakePair(QAccessible::PushButton, QString("Website")));

    // Pressing a button through the reader does what a click does.
    QAccessibleInterface* credits = Find(screen, QAccessible::PushButton, "Credits");
    // The press action must reach the shell exactly as a click would, leaving the single call
    // credits.
    ASSERT_NE(credits->actionInterface(), nullptr);
    credits->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Shell.calls, QStringList({"credits"}));
}

TEST_F(ScreenAccessibility, AReportsCommentIsReadWithItsReason) {
    ServeCatalog();
    Open();
    // The signed-in profile is set before the catalog arrives and is drawn.
    Services->signedIn = QJsonObject{{"name", "Ada"}};
    WaitForCatalog();
    Draw();
    Click(View->hits().report.center());
    // Each character carries its own text; letters all use the A key code, so only the text
    // decides what is typed, while the space uses its own key.
    for (const QChar c : QString("Too dark"))
        Key(c == ' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(View.get());
    QAccessibleInterface* dialog = Find(screen, QAccessible::Dialog, "Report Star Catcher");
    ASSERT_NE(dialog, nullptr);
    // The dialog's description joins the chosen reason and the typed comment.
    EXPECT_EQ(dialog->text(QAccessible::Description), "Something else: Too dark");
}

TEST_F(ScreenAccessibility, AccountButtonsAndCreditsTextAreRead) {
    FakeAccount account;
    account.signedInAs = QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.com"}};
    VLTAccountView view(account);
    view.resize(1024, 576);
    // grab() paints the view once before its interfaces are queried.
    view.grab();
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(Find(screen, QAccessible::StaticText, "Signed in as Ann Example"), nullptr);
    QAccessibleInterface* back = Find(screen, QAccessible::PushButton, "Back");
    ASSERT_NE(back, nullptr);
    // Signed in, the view opens with Back focused; one Left reaches Catalog Server….
    EXPECT_TRUE(back->state().focused);
    view.handleNav(VLTNavLeft);
    EXPECT_EQ(Focused(screen), qMakePair(QAccessible::PushButton, QString("Catalog Server…")));

    VLTCreditsView credits;
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&credits);
    QAccessibleInterface* about = Find(page, QAccessible::StaticText, "Veltrano");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text(QAccessible::Description).contains("Website: https://veltrano.example/"));
}

} // namespace
