// Save states written while the game goes on, the process killed (SIGKILL) at a random moment:
// after every kill each slot's state file is absent or one whole state saved to that slot, never
// older than the last state the slots reported written there. VELTRANO_KILL_RUNS sets the number
// of runs (CI runs a couple of dozen; by hand, 200 or more).
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>
#include <gtest/gtest.h>

#include "shell/save_slots.h"
#include "tests/kill/killed_child.h"
#include "tests/kill/state_pattern.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int StatesPerRun = 8;
// More than a run saves before it is killed.
constexpr int StatesApart = 100000;

constexpr int RunsInCi = 24;

// Saves `count` states (0: until killed) into the slots in `folder`, from state `first` on,
// killed after `killAfterMs` (never when negative).
kill_test::ChildRun Save(const QString& folder, int first, int count, int killAfterMs) {
    return kill_test::RunChild(STATE_SAVE_CHILD, {folder, QString::number(first), QString::number(count)},
                               QProcessEnvironment::systemEnvironment(), killAfterMs);
}

// Notes the states the run reported written, the newest per slot.
void NoteWritten(const kill_test::ChildRun& run, std::array<int, 4>& newest) {
    static const QRegularExpression Written("written (\\d+)");
    for (auto match = Written.globalMatch(run.output); match.hasNext();) {
        const int state = match.next().captured(1).toInt();
        int& slot = newest[size_t(kill_test::SlotOf(state))];
        slot = std::max(slot, state);
    }
}

TEST(StateSaveKills, NoKillTearsASlotOrLosesAWrittenState) {
    testing_support::TemporaryFolder folder;
    const QString states = QString::fromStdString(folder.File("states"));
    veltrano::host::SaveSlots stateSlots(states);
    std::array<int, 4> newest{-1, -1, -1, -1};
    // An uncut run of a few states tells how long start-up and a few saves take.
    const kill_test::ChildRun whole = Save(states, 0, StatesPerRun, -1);
    ASSERT_EQ(whole.output.count("written"), StatesPerRun) << whole.output.toStdString();
    NoteWritten(whole, newest);
    for (int run = 1; run <= kill_test::Runs(RunsInCi); ++run) {
        // Every other run saves until it is killed, at a moment within that time; its states are
        // numbered apart from any run before.
        const int killAfter = int(QRandomGenerator::global()->bounded(whole.elapsedMs + 1));
        const kill_test::ChildRun cut = Save(states, run * StatesApart, 0, killAfter);
        EXPECT_TRUE(cut.killed);
        NoteWritten(cut, newest);
        for (int slot = 0; slot < veltrano::host::SaveSlots::Count; ++slot) {
            const veltrano::host::StateBuffer* bytes = stateSlots.Load(slot);
            // Every slot was written whole by the first run.
            ASSERT_NE(bytes, nullptr) << "slot " << slot << ", run " << run << " killed after " << killAfter;
            const std::optional<int> state = kill_test::StateIn(*bytes);
            ASSERT_TRUE(state.has_value())
                << "slot " << slot << " torn, run " << run << " killed after " << killAfter << " ms";
            EXPECT_EQ(kill_test::SlotOf(*state), slot);
            EXPECT_GE(*state, newest[size_t(slot)])
                << "slot " << slot << " lost a written state, run " << run << " killed after " << killAfter;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
