// No save is ever lost: scripted sequences of sign-ins, games, quits, offline play and long games
// on two or three computers of one or two players, against a real hub. After every sequence, every
// save any computer made is still listed by a card somewhere (a computer's card, a backup, a
// conflict waiting for the player, the server), so none was replaced without the player choosing.
#include <QStringList>

#include "online/cards.h"
#include "online/online_settings.h"
#include "online/social.h"
#include "tests/online/computers.h"
#include "tests/online/online_fixture.h"

using saves_test::Computers;

namespace {

// One step: "<computer> <verb> [argument]". Verbs:
//   in <player>     sign in        out          sign out
//   play            sync before, save, sync after (the player keeps this computer's save when asked)
//   play-other      the same, choosing the other computer's save when asked
//   play-deep       a play whose save lies only past the card's first 20 words
//   save            a save with no sync after it (signed out, or the program quit at once)
//   launch          the program starts again: changed cards go up
//   offline         the hub answers no card request until "online"
//   long            a game that outlasts the access token; the ratings renew it at the same time
//   replay          the game is started again while its upload is still in flight
struct Sequence {
    const char* name;
    QStringList steps;
};

const Sequence Sequences[] = {
    {"two computers one after the other",
     {"A in ada", "B in ada", "A play", "B play", "A play", "B play", "A play"}},
    {"first sync with a card made before signing in",
     {"A save", "B in ada", "B play", "A in ada", "A play", "B play"}},
    {"first sync choosing the other computer's save",
     {"A save", "B in ada", "B play", "A in ada", "A play-other"}},
    {"offline play then online",
     {"A in ada", "B in ada", "A play", "B play", "offline", "A play", "A play", "online", "A play",
      "B play"}},
    {"both offline, then each online",
     {"A in ada", "B in ada", "A play", "B play", "offline", "A play", "B play", "online", "A launch",
      "B launch", "B play-other", "A play"}},
    {"replay during an upload", {"A in ada", "A play", "A replay", "B in ada", "B play"}},
    {"a long game", {"A in ada", "B in ada", "A play", "A long", "B play", "A play"}},
    {"quit during play",
     {"A in ada", "B in ada", "A play", "A save", "A launch", "B play", "A save", "B play", "A launch",
      "A play"}},
    {"a second account on the same computer",
     {"B in bob", "B play", "A in ada", "A play", "offline", "A play", "online", "A out", "A in bob",
      "A play", "A out", "A in ada", "A play"}},
    {"data only past word 19", {"A in ada", "B in ada", "A play-deep", "B play-deep", "A play-deep"}},
    {"three computers",
     {"A in ada", "B in ada", "C in ada", "A play", "offline", "B play", "C play", "online", "C launch",
      "B launch", "A play", "B play-other", "C play"}},
};

class ComputersTest : public OnlineTest {
  protected:
    // Every sequence signs up its own players, all from this one address.
    ComputersTest() : OnlineTest({"--sign-ups-per-address", "1000"}) {}

    void Run(const Sequence& sequence, int round) {
        Computers computers(hub, folder);
        bool offline = false;
        for (const QString& step : sequence.steps) {
            SCOPED_TRACE(step.toStdString());
            const QStringList words = step.split(' ');
            if (words[0] == "offline" || words[0] == "online") {
                offline = words[0] == "offline";
                if (offline)
                    hub.setFault("/api/veltrano/cards/*", {{"drop", true}});
                else
                    hub.clearFaults();
                continue;
            }
            computers.Use(sequence.name + QString(" ") + words[0]);
            const QString& verb = words[1];
            if (verb == "in")
                computers.SignIn(words[2] + "+" + QString::number(round) + "@example.org");
            else if (verb == "out")
                computers.SignOut();
            else if (verb == "save")
                computers.Save();
            else if (verb == "launch")
                computers.Launch();
            else if (verb == "long")
                LongGame(computers);
            else if (verb == "replay")
                Replay(computers);
            else
                Play(computers, verb == "play-other",
                     verb == "play-deep" ? saves_test::DeepOffset : saves_test::NearOffset);
            computers.Settle();
        }
        hub.clearFaults();
        EXPECT_EQ(computers.Lost(), QList<int>()) << sequence.name;
    }

    static void Play(Computers& computers, bool other, qsizetype offset) {
        computers.SyncBefore(!other);
        computers.Save(offset);
        computers.SyncAfter();
    }

    // The game outlasts the access token: the catalog's ratings and the card's upload both need a
    // renewal when it ends, and the hub rotates refresh tokens.
    void LongGame(Computers& computers) {
        computers.SyncBefore();
        computers.Save();
        VLTOnlineSettings::setClockOffset(3600);
        bool ratings = false, uploaded = false;
        VLTSocial::ratings([&](auto) { ratings = true; });
        VLTCards::syncAfter(computers.Game(), [&] { uploaded = true; });
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return ratings && uploaded; }));
        EXPECT_TRUE(VLTCards::synced(computers.Game())) << "the upload was skipped";
        VLTOnlineSettings::setClockOffset(0);
    }

    // Play starts again while the last upload is still on its way.
    void Replay(Computers& computers) {
        computers.SyncBefore();
        computers.Save();
        hub.setFault("PUT /api/veltrano/cards/star-catcher", {{"delay", 400}, {"times", 1}});
        bool uploaded = false, started = false;
        VLTCards::syncAfter(computers.Game(), [&] { uploaded = true; });
        VLTCards::syncBefore(computers.Game(), [&] { started = true; });
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return uploaded && started; }));
        EXPECT_FALSE(VLTCards::conflict(computers.Game())) << "a conflict with its own upload";
        computers.Save();
        computers.SyncAfter();
        EXPECT_TRUE(VLTCards::synced(computers.Game()));
    }
};

TEST_F(ComputersTest, EverySaveSurvivesEverySequence) {
    int round = 0;
    for (const Sequence& sequence : Sequences) {
        SCOPED_TRACE(sequence.name);
        Run(sequence, ++round);
    }
}

} // namespace
