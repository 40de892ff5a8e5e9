// One play session of the real card sync, for the kill test to cut short at any moment: sync
// before play (answering a conflict), a save that adds the save number given as the argument,
// "saved <n>" on standard output once the card holds it, then the upload. The support folder,
// account and hub come from the environment, as for the application.
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>

#include "config/configuration.h"
#include "online/atomic_file.h"
#include "online/card_files.h"
#include "online/cards.h"
#include "tests/catalog/event_loop.h"
#include "tests/online/computers.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) return 2;
    VLTSetConfig(VLTConfiguration::fromEnvironment(QProcessEnvironment::systemEnvironment()));
    const int save = std::atoi(argv[1]);
    VLTGame game;
    game.gameId = "star-catcher";
    bool started = false;
    VLTCards::syncBefore(game, [&] { started = true; });
    if (!testing_support::RunEventsUntil([&] { return started; }, 60000)) return 1;
    // The player answers half of the questions one way, half the other.
    if (VLTCards::conflict(game))
        VLTCards::resolve(game, save % 2 ? VLTCards::Choice::ThisComputer : VLTCards::Choice::OtherComputer);
    const QByteArray card = VLTCardFiles::Read(VLTCards::path(game)).value_or(QByteArray());
    if (!VLTAtomicFile::Write(VLTCards::path(game),
                              saves_test::CardOf(saves_test::SavesOf(card) + QList<int>{save})))
        return 1;
    std::printf("saved %d\n", save);
    std::fflush(stdout);
    bool uploaded = false;
    VLTCards::syncAfter(game, [&] { uploaded = true; });
    return testing_support::RunEventsUntil([&] { return uploaded && VLTCards::idle(); }, 60000) ? 0 : 1;
}
