// Play sessions of two computers of one player, each killed (SIGKILL) at a random moment of its
// sync: while fetching, installing, answering a conflict, saving, uploading or writing a record.
// After every kill each card file is whole and every save a session reported is still listed by a
// card somewhere. VELTRANO_KILL_RUNS sets the number of sessions (CI runs a few dozen; by hand,
// VELTRANO_KILL_RUNS=200 or more).
#include <QCoreApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "online/cards.h"
#include "tests/kill/killed_child.h"
#include "tests/online/computers.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int RunsInCi = 30;

// One play session on the computer whose environment is given, killed after `killAfterMs`
// (never when negative).
kill_test::ChildRun Play(const QProcessEnvironment& environment, int save, int killAfterMs) {
    return kill_test::RunChild(SYNC_CHILD, {QString::number(save)}, environment, killAfterMs);
}

TEST(CardSyncKills, NoKillTearsACardOrLosesASave) {
    testing_support::HubServer hub;
    testing_support::TemporaryFolder folder;
    hub.useInThisProcess();
    saves_test::Computers computers(hub, folder);
    const QStringList names = {"A", "B"};
    for (const QString& name : names) {
        computers.Use(name);
        computers.SignIn("ada@example.org");
    }
    const auto environment = [&](const QString& name) {
        QProcessEnvironment env = hub.environment();
        env.insert("VELTRANO_SUPPORT", computers.SupportOf(name));
        env.insert("VELTRANO_ACCOUNT", computers.SupportOf(name) + "/account.json");
        return env;
    };
    // An uncut session on each computer tells how long one takes.
    qint64 longest = 0;
    QList<int> reported;
    int save = 1;
    for (const QString& name : names) {
        const kill_test::ChildRun session = Play(environment(name), save, -1);
        ASSERT_EQ(session.output, QString("saved %1\n").arg(save));
        reported << save++;
        longest = std::max(longest, session.elapsedMs);
    }
    int killed = 0;
    for (int run = 0; run < kill_test::Runs(RunsInCi); ++run, ++save) {
        const QString& name = names[run % 2];
        const int killAfter = int(QRandomGenerator::global()->bounded(longest + 1));
        const kill_test::ChildRun session = Play(environment(name), save, killAfter);
        killed += session.killed;
        if (session.output.contains(QString("saved %1").arg(save))) reported << save;
        ASSERT_EQ(computers.TornCards(), QStringList())
            << "run " << run << " killed after " << killAfter << " ms";
        ASSERT_EQ(computers.Missing(reported), QList<int>())
            << "run " << run << " killed after " << killAfter << " ms";
    }
    // Most sessions were cut short somewhere, or the test shows nothing.
    EXPECT_GT(killed, kill_test::Runs(RunsInCi) / 2);
}

} // namespace

int main(int argc, char** argv) {
    // No keyring, as on a bare server: the account files hold the tokens, for the children too.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
