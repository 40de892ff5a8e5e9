// The question of which save to play, end to end in a real window under Xvfb: two computers of one
// player and one hub; the shell asks before the game starts, each answer starts the game on the
// chosen save, the other stays as a backup the details can restore, and nothing is lost.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "catalog/library.h"
#include "online/card_files.h"
#include "online/cards.h"
#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "screens/credits_view.h"
#include "shell/app_delegate.h"
#include "style/question.h"
#include "tests/catalog/event_loop.h"
#include "tests/online/computers.h"
#include "tests/support/configure.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

using testing_support::RunEventsUntil;

namespace {

// The question open over the window, if any (an answered one is deleted a moment later).
VLTQuestion* OpenQuestion(QWidget* window) {
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* question = dynamic_cast<VLTQuestion*>(child); question && question->isVisible())
            return question;
    return nullptr;
}

QList<int> CardSaves(const QString& path) {
    return saves_test::SavesOf(VLTCardFiles::Read(path).value_or(QByteArray()));
}

TEST(ShellCardConflict, ThePlayerChoosesTheSaveAndTheOtherStaysRestorable) {
    testing_support::TemporaryFolder folder;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.File("config")));
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    int argc = 1;
    char name[] = "shell_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    testing_support::HubServer hub;
    hub.useInThisProcess();
    Configure([&](VLTConfiguration& c) { c.noRelay = true; });
    saves_test::Computers computers(hub, folder);
    const VLTGame& game = computers.Game();

    // The other computer saved and uploaded; this one saved before it ever synced.
    computers.Use("other");
    computers.SignIn("ada@example.org");
    computers.Save();
    computers.SyncAfter();
    computers.Use("this");
    computers.SignIn("ada@example.org");
    computers.Save();
    ASSERT_TRUE(QFile::copy(QString(GAMES_FOLDER) + "/gamepad-tester.v32", VLTLibrary::romPath(game)));

    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);
    VLTAppDelegate shell(
        controllers,
        {.makeCatalog = [] { return new VLTCreditsView(); }, .resourceFolder = {}, .connectServer = {}});
    shell.launch();
    const auto ask = [&] {
        shell.playGame(game);
        EXPECT_TRUE(RunEventsUntil([&] { return OpenQuestion(shell.window()) != nullptr; }));
        EXPECT_FALSE(shell.playing()) << "the game started before the player chose";
        return OpenQuestion(shell.window());
    };

    // Cancel: nothing starts and nothing changes. Cancel has the focus, so a stray Return is safe.
    VLTQuestion* question = ask();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->answers()[question->focusedAnswer()].label, "Cancel");
    QTest::keyClick(question, Qt::Key_Return);
    RunEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(shell.playing());
    EXPECT_EQ(CardSaves(VLTCards::path(game)), QList<int>{2});

    // The other computer's save: the game starts on it, this computer's waits as a backup.
    question = ask();
    ASSERT_NE(question, nullptr);
    QTest::keyClick(question, Qt::Key_Up);
    QTest::keyClick(question, Qt::Key_Return);
    ASSERT_TRUE(RunEventsUntil([&] { return shell.playing(); }));
    EXPECT_EQ(CardSaves(VLTCards::path(game)), QList<int>{1});
    ASSERT_EQ(VLTCards::backups(game).size(), 1);
    EXPECT_EQ(CardSaves(VLTCards::backups(game).first()), QList<int>{2});
    shell.gameEnded();
    computers.Settle();

    // Both save again; this computer's save is chosen with a click this time, and goes up over
    // exactly the card the player saw.
    computers.Use("other");
    computers.SyncBefore();
    computers.Save();
    computers.SyncAfter();
    computers.Use("this");
    computers.Save();
    question = ask();
    ASSERT_NE(question, nullptr);
    // Its answers have places once it has been drawn.
    question->repaint();
    QTest::mouseClick(question, Qt::LeftButton, Qt::NoModifier, question->answerRect(0).center().toPoint());
    ASSERT_TRUE(RunEventsUntil([&] { return shell.playing(); }));
    shell.gameEnded();
    computers.Settle();
    EXPECT_EQ(saves_test::SavesOf(computers.ServerCard("ada@example.org")), (QList<int>{1, 4}));
    EXPECT_EQ(VLTCards::backups(game).size(), 2);

    // The save of the first question comes back from the details.
    ASSERT_TRUE(VLTCards::restoreBackup(game));
    EXPECT_EQ(CardSaves(VLTCards::path(game)), (QList<int>{1, 3}));
    EXPECT_EQ(computers.Lost(), QList<int>());

    // Quitting during a game: the game ends, its card goes up, then the window closes.
    shell.playGame(game);
    ASSERT_TRUE(RunEventsUntil([&] { return shell.playing(); }));
    EXPECT_EQ(OpenQuestion(shell.window()), nullptr) << "the server still held what this computer saw";
    shell.window()->close();
    ASSERT_TRUE(RunEventsUntil([&] { return !shell.window()->isVisible(); }));
    EXPECT_FALSE(shell.playing());
    EXPECT_EQ(saves_test::SavesOf(computers.ServerCard("ada@example.org")), (QList<int>{1, 3}));
}

} // namespace
