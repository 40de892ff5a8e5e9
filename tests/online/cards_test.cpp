// Memory-card sync around a play session against the hub's card store.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <sys/stat.h>

#include "catalog/cartridge_digest.h"
#include "catalog/library.h"
#include "online/account.h"
#include "online/card_codec.h"
#include "online/card_files.h"
#include "online/cards.h"
#include "tests/online/online_fixture.h"

namespace {

// Equals the 8-byte signature plus 1,048,576 bytes after it, because Card prepends "V32-MEMC" to
// kCardSize - 8 zero bytes.
constexpr qsizetype kCardSize = 1048584;

// Card(0) is a card that only has its signature and is the test's card without data. Card('a') has
// 'a' in bytes 8 to 87 and zeros from byte 88 to the end.
QByteArray Card(char fill) {
    // The signature, then the 20 words that tell whether the card holds data, then zeros.
    QByteArray card = "V32-MEMC" + QByteArray(kCardSize - 8, '\0');
    // Bytes 8 through 87 are 80 bytes, which is the 20 four-byte words the comment above means.
    for (qsizetype i = 8; i < 88; ++i)
        card[i] = fill;
    return card;
}

// Fixes the game id, so every card path, record path and hub path in these tests is
// "star-catcher".
class CardsTest : public OnlineTest {
  protected:
    CardsTest() { game.gameId = "star-catcher"; }

    // WriteOnly truncates, so each call replaces the whole card. The ASSERT only leaves this
    // helper, not the test.
    void Write(const QByteArray& card) {
        QFile file(VLTCards::path(game));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(card);
    }
    // Returns an empty array when the card file is missing, so tests can compare a missing card
    // with "".
    QByteArray Local() {
        QFile file(VLTCards::path(game));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A missing record reads as "", which is how the tests check that nothing was marked synced.
    QByteArray Record() {
        QFile file(VLTCards::syncPath(game));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs a sync and waits for its `done`; true when `done` ran inside the call itself.
    template <typename Sync> bool Run(Sync sync) {
        // `done` is captured by reference, so the callback must run before this frame returns.
        // RunEventsUntil below makes sure of that.
        bool done = false;
        sync(game, [&] { done = true; });
        // Read before the event loop runs, so a `done` that comes later from a network reply does
        // not count as at once.
        const bool atOnce = done;
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return done; }));
        return atOnce;
    }
    // Puts `card` on the server as another computer of the same player would.
    void ServerHolds(const QByteArray& card, const QString& sha = {}) {
        const auto token = Token();
        ASSERT_TRUE(token);
        QNetworkAccessManager network;
        QNetworkRequest put = VLTCards::request(game, *token);
        put.setHeader(QNetworkRequest::ContentTypeHeader, "application/gzip");
        put.setRawHeader("X-Card-Sha", (sha.isEmpty() ? Sha256Hex(card) : sha).toLatin1());
        // A fixed time stamp, which the later tests expect to find in the record and in a
        // conflict's serverTime.
        put.setRawHeader("X-Card-Updated", "2026-01-02T03:04:05.678Z");
        QNetworkReply* reply = network.put(put, *VLTCardCodec::Compress(card));
        ASSERT_TRUE(testing_support::RunEventsUntil([&] { return reply->isFinished(); }));
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete reply;
    }
    // Gives an empty array when the server answers anything but 200, and gives "damaged" when the
    // body does not decompress, so a comparison with a real card fails where it can be seen.
    QByteArray ServerCard() {
        QByteArray card;
        const auto token = Token();
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(VLTCards::request(game, *token));
        EXPECT_TRUE(testing_support::RunEventsUntil([&] { return reply->isFinished(); }));
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            card = VLTCardCodec::Decompress(reply->readAll()).value_or("damaged");
        delete reply;
        return card;
    }
    // Counts the hub's logged requests on this game's card path with the given method. Each
    // matching comparison adds 1 and every other adds 0.
    int CardRequests(const char* method) {
        int count = 0;
        for (const QJsonValue& request : Requests("/api/veltrano/cards/" + game.gameId))
            count += request.toObject().value("method") == method;
        return count;
    }

    VLTGame game;
};

// When signed out, both syncs finish inside the call and the hub logs no request at all.
TEST_F(CardsTest, SignedOutDoesNothingAtOnce) {
    Write(Card('a'));
    EXPECT_TRUE(Run(VLTCards::syncBefore));
    EXPECT_TRUE(Run(VLTCards::syncAfter));
    EXPECT_TRUE(hub.requests().isEmpty());
}

// A zipped cartridge changes the card's name but not the sync record's name.
TEST_F(CardsTest, NamesFollowTheCartridge) {
    EXPECT_EQ(VLTCards::path(game), VLTLibrary::savesDir() + "/star-catcher.memc");
    game.zipped = true;
    EXPECT_EQ(VLTCards::path(game), VLTLibrary::savesDir() + "/star-catcher.v32.memc");
    EXPECT_EQ(VLTCards::syncPath(game), VLTLibrary::savesDir() + "/star-catcher.sync");
}

// Covers the edges of "has data": byte 87 (last byte of the words), byte 88 (first byte past
// them), the last byte, a card cut to 87 bytes, and a bare signature.
TEST_F(CardsTest, HasData) {
    struct Case {
        QByteArray card;
        bool data;
    };
    QByteArray lastWord = Card(0), pastTheWords = Card(0), lastByte = Card(0);
    lastWord[87] = 1;
    pastTheWords[88] = 1;
    lastByte[kCardSize - 1] = 1;
    // Data anywhere after the signature counts: a game may keep its save past the first words.
    for (const Case& test :
         {Case{Card(0), false}, Case{Card('a'), true}, Case{lastWord, true}, Case{pastTheWords, true},
          Case{lastByte, true}, Case{Card('a').left(87), true}, Case{"V32-MEMC", false}}) {
        // Each case overwrites the same card file before the check.
        Write(test.card);
        EXPECT_EQ(VLTCards::hasData(game), test.data) << test.card.size();
    }
    // A missing card counts as no data.
    QFile::remove(VLTCards::path(game));
    EXPECT_FALSE(VLTCards::hasData(game));
}

TEST_F(CardsTest, FirstSyncUploadsACardWithData) {
    SignIn();
    Write(Card(0));
    // The sync ran asynchronously: it asked the server even though the empty card is not sent.
    EXPECT_FALSE(Run(VLTCards::syncBefore));
    EXPECT_EQ(CardRequests("PUT"), 0) << "a card without data is never uploaded";
    EXPECT_EQ(Record(), "");

    Write(Card('a'));
    Run(VLTCards::syncBefore);
    EXPECT_EQ(CardRequests("PUT"), 1);
    EXPECT_EQ(ServerCard(), Card('a'));
    EXPECT_TRUE(VLTCards::synced(game));
    // The record is "<sha256 hex> <UTC time with ms>", with one space between, so splitting gives
    // exactly two parts.
    const QList<QByteArray> record = Record().split(' ');
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record[0], Sha256Hex(Card('a')).toLatin1());
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(record[1]), Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(record[1].endsWith('Z'));
}

TEST_F(CardsTest, AfterPlayUploadsOnlyChanges) {
    SignIn();
    Write(Card('a'));
    Run(VLTCards::syncAfter);
    EXPECT_EQ(CardRequests("PUT"), 1);
    // The card matches the record's digest, so the sync finishes inside the call with no PUT.
    EXPECT_TRUE(Run(VLTCards::syncAfter)) << "unchanged since the last sync: nothing to send";
    EXPECT_EQ(CardRequests("PUT"), 1);
    Write(Card('b'));
    Run(VLTCards::syncAfter);
    EXPECT_EQ(ServerCard(), Card('b'));
    // A record whose time stamp holds a space is no record: the card goes up again.
    QFile record(VLTCards::syncPath(game));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(Sha256Hex(Card('b')).toLatin1() + " 2026-01-01 10:00");
    record.close();
    EXPECT_FALSE(VLTCards::lastSynced(game));
    Run(VLTCards::syncAfter);
    // Three PUTs: the first card, Card('b'), and the same Card('b') sent again because the record
    // no longer parses.
    EXPECT_EQ(CardRequests("PUT"), 3);
    // The server refusing the card leaves the card unsynced.
    Write(Card('c'));
    // A 500 on PUT must leave no record of the new card.
    hub.setFault("PUT /api/veltrano/cards/star-catcher", {{"status", 500}});
    Run(VLTCards::syncAfter);
    EXPECT_FALSE(VLTCards::synced(game));
}

// The server's card is taken when there is no card, only a fresh card, or a card unchanged since
// the last sync. The record then takes the server's digest and the server's update time, not the
// local clock.
TEST_F(CardsTest, ServerCardReplacesALocalCardWithoutChangesOfItsOwn) {
    SignIn();
    struct Case {
        const char* what;
        std::function<void()> local;
    };
    const Case cases[] = {
        {"no card", [this] { QFile::remove(VLTCards::path(game)); }},
        {"fresh card", [this] { Write(Card(0)); }},
        {"card as last synced",
         [this] {
             Write(Card('a'));
             // Records Card('a')'s digest with no time, so the local card counts as unchanged
             // since the last sync.
             VLTCards::markSynced(game, Sha256Hex(Card('a')), std::nullopt);
         }},
    };
    for (const Case& test : cases) {
        // Each case starts without a record, so one case's sync does not affect the next.
        QFile::remove(VLTCards::syncPath(game));
        test.local();
        ServerHolds(Card('s'));
        Run(VLTCards::syncBefore);
        EXPECT_EQ(Local(), Card('s')) << test.what;
        EXPECT_EQ(Record(), Sha256Hex(Card('s')).toLatin1() + " 2026-01-02T03:04:05.678Z") << test.what;
        EXPECT_FALSE(VLTCards::conflict(game)) << test.what;
    }
}

TEST_F(CardsTest, IdenticalServerCardOnlyWritesTheRecord) {
    SignIn();
    Write(Card('s'));
    ServerHolds(Card('s'));
    struct stat before {
    }, after{};
    // Writing through a new file and renaming it would give a new inode, so an equal st_ino shows
    // the card file was left in place.
    stat(QFile::encodeName(VLTCards::path(game)).constData(), &before);
    Run(VLTCards::syncBefore);
    stat(QFile::encodeName(VLTCards::path(game)).constData(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the card file was replaced";
    EXPECT_TRUE(VLTCards::synced(game));
}

// Each server fault must leave the fresh Card(0) as it is and write no record. Covered faults: a
// wrong digest, a digest in capitals (compared case by case against the lowercase hex), an empty
// digest, an uncompressed body, a 503 and a dropped connection.
TEST_F(CardsTest, DamagedServerCardsChangeNothing) {
    SignIn();
    struct Case {
        const char* what;
        std::function<void()> server;
    };
    const Case cases[] = {
        {"digest of another card",
         [this] {
             ServerHolds(Card('s'));
             hub.setFault("GET /api/veltrano/cards/star-catcher",
                          {{"headers", QJsonObject{{"X-Card-Sha", Sha256Hex(Card('x'))}}}});
         }},
        {"digest in capitals",
         [this] {
             ServerHolds(Card('s'));
             hub.setFault("GET /api/veltrano/cards/star-catcher",
                          {{"headers", QJsonObject{{"X-Card-Sha", Sha256Hex(Card('s')).toUpper()}}}});
         }},
        {"digest header empty",
         [this] {
             ServerHolds(Card('s'));
             hub.setFault("GET /api/veltrano/cards/star-catcher",
                          {{"headers", QJsonObject{{"X-Card-Sha", ""}}}});
         }},
        {"not gzip",
         [this] {
             hub.setFault("GET /api/veltrano/cards/star-catcher",
                          {{"status", 200},
                           {"body", "V32-MEMC plain"},
                           {"headers", QJsonObject{{"X-Card-Sha", Sha256Hex("V32-MEMC plain")}}}});
         }},
        {"server error",
         [this] {
             hub.setFault("GET /api/veltrano/cards/star-catcher", {{"status", 503}});
         }},
        {"dropped",
         [this] {
             hub.setFault("GET /api/veltrano/cards/star-catcher", {{"drop", true}});
         }},
    };
    for (const Case& test : cases) {
        // Clears the previous case's fault first, so the PUT from ServerHolds is not refused.
        hub.clearFaults();
        Write(Card(0));
        test.server();
        Run(VLTCards::syncBefore);
        EXPECT_EQ(Local(), Card(0)) << test.what;
        EXPECT_EQ(Record(), "") << test.what;
    }
}

// Local Card('a'), record Card('o') and server Card('s') all differ, which is a conflict. Both
// choices are tried, and the backups are removed each round so that exactly one backup can be
// counted.
TEST_F(CardsTest, ConflictWaitsForThePlayerAndKeepsBothCards) {
    SignIn();
    for (const VLTCards::Choice choice : {VLTCards::Choice::ThisComputer, VLTCards::Choice::OtherComputer}) {
        for (const QString& backup : VLTCards::backups(game))
            QFile::remove(backup);
        Write(Card('a'));
        // The record claims Card('o') was last synced, so both the local card and the server card
        // changed since then.
        VLTCards::markSynced(game, Sha256Hex(Card('o')), std::nullopt);
        ServerHolds(Card('s'));
        Run(VLTCards::syncBefore);
        EXPECT_EQ(Local(), Card('a')) << "the local progress stays";
        const auto conflict = VLTCards::conflict(game);
        ASSERT_TRUE(conflict);
        EXPECT_EQ(conflict->serverTime, "2026-01-02T03:04:05.678Z");
        // The local time is the card file's modification time.
        EXPECT_EQ(conflict->localTime, QFileInfo(VLTCards::path(game)).lastModified());
        // Until the player chooses, nothing goes over either card.
        ClearRequests();
        EXPECT_TRUE(Run(VLTCards::syncAfter));
        Run(VLTCards::syncBefore);
        EXPECT_EQ(CardRequests("PUT"), 0);
        EXPECT_EQ(ServerCard(), Card('s'));
        EXPECT_EQ(Local(), Card('a'));
        ASSERT_TRUE(VLTCards::conflict(game));

        // ThisComputer keeps Card('a') and backs up Card('s'). OtherComputer writes Card('s') and
        // backs up Card('a').
        VLTCards::resolve(game, choice);
        EXPECT_FALSE(VLTCards::conflict(game));
        const bool here = choice == VLTCards::Choice::ThisComputer;
        EXPECT_EQ(Local(), here ? Card('a') : Card('s'));
        ASSERT_EQ(VLTCards::backups(game).size(), 1);
        EXPECT_EQ(*VLTCardFiles::Read(VLTCards::backups(game).first()), here ? Card('s') : Card('a'));
        // The chosen card goes up over exactly the card the player saw.
        Run(VLTCards::syncAfter);
        EXPECT_EQ(ServerCard(), Local());
        EXPECT_TRUE(VLTCards::synced(game));
        // The save not chosen comes back from the details; the one it replaces is kept in turn.
        ASSERT_TRUE(VLTCards::restoreBackup(game));
        EXPECT_EQ(Local(), here ? Card('s') : Card('a'));
        ASSERT_EQ(VLTCards::backups(game).size(), 1);
        EXPECT_EQ(*VLTCardFiles::Read(VLTCards::backups(game).first()), here ? Card('a') : Card('s'));
    }
}

TEST_F(CardsTest, AServerCardEqualToTheRecordIsNoConflict) {
    SignIn();
    // Played offline since the last sync: the server still holds what this computer last saw.
    ServerHolds(Card('o'));
    VLTCards::markSynced(game, Sha256Hex(Card('o')), std::nullopt);
    Write(Card('a'));
    Run(VLTCards::syncBefore);
    EXPECT_FALSE(VLTCards::conflict(game));
    EXPECT_EQ(Local(), Card('a'));
    Run(VLTCards::syncAfter);
    EXPECT_EQ(ServerCard(), Card('a'));
}

// The local card and the server card both changed since Card('a') was synced. The upload's
// If-Match carries the quoted digest of Card('a'), the server refuses it, and a conflict is raised
// while Card('s') and Card('b') both stay.
TEST_F(CardsTest, AnUploadOverACardSavedElsewhereBecomesAConflict) {
    SignIn();
    Write(Card('a'));
    Run(VLTCards::syncAfter);
    ASSERT_TRUE(VLTCards::synced(game));
    ServerHolds(Card('s')); // another computer saved meanwhile
    Write(Card('b'));
    Run(VLTCards::syncAfter);
    EXPECT_EQ(ServerCard(), Card('s')) << "the other computer's save was replaced";
    const QJsonArray puts = Requests("/api/veltrano/cards/star-catcher");
    QJsonObject lastPut;
    for (const QJsonValue& request : puts)
        if (request.toObject().value("method") == "PUT") lastPut = request.toObject();
    EXPECT_EQ(lastPut.value("headers").toObject().value("if-match").toString(),
              '"' + Sha256Hex(Card('a')) + '"');
    EXPECT_TRUE(VLTCards::conflict(game));
    EXPECT_EQ(Local(), Card('b'));
}

TEST_F(CardsTest, AClearTheServerCouldNotHearIsSentLater) {
    SignIn();
    Write(Card('a'));
    Run(VLTCards::syncAfter);
    // The DELETE fails with 503, so the server keeps Card('a') after the local remove.
    hub.setFault("DELETE /api/veltrano/cards/star-catcher", {{"status", 503}});
    VLTCards::remove(game);
    // The remove finishes in the background, so the test waits until no sync runs.
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return VLTCards::idle(); }));
    EXPECT_EQ(ServerCard(), Card('a'));
    // The next start tells the server first: the card does not come back.
    hub.clearFaults();
    // After the faults are cleared, syncBefore sends the pending DELETE before any download, so
    // the card is neither restored locally nor kept on the server.
    Run(VLTCards::syncBefore);
    EXPECT_FALSE(QFile::exists(VLTCards::path(game)));
    EXPECT_TRUE(ServerCard().isEmpty());
}

TEST_F(CardsTest, ServerThatNeverAnswersLetsTheGameStart) {
    SignIn();
    Write(Card('a'));
    // The GET is delayed for 60 seconds. syncBefore still finishes, after at least 7.5 seconds,
    // and leaves the local card alone.
    hub.setFault("GET /api/veltrano/cards/star-catcher", {{"delay", 60000}});
    QElapsedTimer waited;
    waited.start();
    Run(VLTCards::syncBefore);
    EXPECT_GE(waited.elapsed(), 7500);
    EXPECT_EQ(Local(), Card('a'));
}

TEST_F(CardsTest, RemoveHereAndOnTheServer) {
    SignIn();
    Write(Card('a'));
    Run(VLTCards::syncAfter);
    ASSERT_EQ(ServerCard(), Card('a'));
    VLTCards::remove(game);
    // The local card and the record are gone right after the call, before any event runs. The
    // DELETE follows asynchronously and is sent only once.
    EXPECT_FALSE(QFile::exists(VLTCards::path(game)));
    EXPECT_FALSE(QFile::exists(VLTCards::syncPath(game)));
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return CardRequests("DELETE") == 1; }));
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return ServerCard().isEmpty(); }));
}

} // namespace
