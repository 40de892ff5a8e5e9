// Saves states into a game's slots one after another, for the kill test to cut short at any
// moment: state <n> goes to slot n % 4 (see state_pattern.h), and "written <n>" comes on
// standard output once the slots report its files written. Arguments: the slots' folder, the first
// state's number and how many to save (0: until killed).
#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "shell/save_slots.h"
#include "tests/catalog/event_loop.h"
#include "tests/kill/state_pattern.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) return 2;
    veltrano::host::SaveSlots stateSlots(QString::fromLocal8Bit(argv[1]));
    const int first = std::atoi(argv[2]), count = std::atoi(argv[3]);
    QImage picture(640, 360, QImage::Format_RGB32);
    int written = 0;
    for (int state = first; count == 0 || state < first + count; ++state) {
        picture.fill(QColor(state % 256, 0, 0));
        const bool started = stateSlots.Save(
            kill_test::SlotOf(state),
            [state](veltrano::host::StateBuffer& buffer) {
                kill_test::FillState(buffer, state);
                return true;
            },
            picture,
            [state, &written](bool ok) {
                if (ok) std::printf("written %d\n", state);
                std::fflush(stdout);
                ++written;
            });
        if (!started) return 1;
        // The next save starts while this one's files may still be on their way.
        QCoreApplication::processEvents();
    }
    stateSlots.Finish();
    return testing_support::RunEventsUntil([&] { return written == count; }, 60000) ? 0 : 1;
}
