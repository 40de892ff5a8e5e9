// The limits per address and per account hold across the hubs of one database: a client the proxy
// sends to another hub counts on where it left off. The tests stand in for nginx, which the hubs
// trust to name the client (X-Forwarded-For), and talk to each hub directly so they choose which
// hub sees which attempt.
#include "tests/scale/hub_farm.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QThread>
#include <QWebSocket>
#include <gtest/gtest.h>

#include "tests/catalog/event_loop.h"

using namespace scale_test;
using testing_support::RunEventsUntil;

namespace {

const char* const ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";

Headers from(const QByteArray& client) {
    return {{"Content-Type", "application/json"}, {"X-Forwarded-For", client}};
}

int askForMail(HubServer& hub, const QByteArray& client, const QString& email) {
    const QJsonObject body{{"client_id", ClientId}, {"email", email}};
    return hub.request("POST", "/dbconnections/change_password", QJsonDocument(body).toJson(), from(client))
        .status;
}

int mailsIn(HubServer& hub) {
    return int(QDir(hub.dataDir() + "/outbox").entryList(QDir::Files).size());
}

// A computer opening its relay room, proving the room's pairing key; its close code once the
// relay has answered (0 while the room stays open).
class Computer {
  public:
    Computer(HubServer& hub, const QByteArray& key, const QByteArray& client) {
        const QByteArray room = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
        QNetworkRequest request(QUrl(hub.relayHost() + QString::fromLatin1(room)));
        request.setRawHeader("X-Veltrano-Pairing-Key", key);
        request.setRawHeader("X-Forwarded-For", client);
        QObject::connect(&Socket, &QWebSocket::disconnected, [this] { Closed = Socket.closeCode(); });
        Socket.open(request);
    }
    // Whether the relay kept the room open: a refused room is closed at once, an open one answers
    // a ping.
    bool open() {
        bool ponged = false;
        QObject::connect(&Socket, &QWebSocket::pong, [&] { ponged = true; });
        RunEventsUntil([&] { return Socket.state() == QAbstractSocket::ConnectedState || Closed != 0; });
        Socket.ping();
        RunEventsUntil([&] { return ponged || Closed != 0; });
        return Closed == 0 && ponged;
    }
    int Closed = 0;

  private:
    QWebSocket Socket;
};

} // namespace

TEST(HubFarmLimits, MailsPerAccountAndPerClientCountAcrossHubs) {
    HubFarm farm;
    // Three mails an hour for one account, whichever hubs are asked.
    for (int ask = 0; ask < 5; ++ask)
        ASSERT_EQ(askForMail(farm.hub(ask % 2), "198.51.100.1", "ada@example.org"), 200);
    ASSERT_TRUE(farm.hub(0).signUp("ada@example.org", "correct horse"));
    for (int ask = 0; ask < 2; ++ask)
        ASSERT_EQ(askForMail(farm.hub(ask % 2), "198.51.100.1", "ada@example.org"), 200);
    // An account that has no mails yet, asked for last on each hub: once its mails are written,
    // every mail asked for before them on that hub is written too.
    ASSERT_TRUE(farm.hub(0).signUp("bob@example.org", "correct horse"));
    ASSERT_EQ(askForMail(farm.hub(0), "198.51.100.1", "bob@example.org"), 200);
    ASSERT_EQ(askForMail(farm.hub(1), "198.51.100.1", "bob@example.org"), 200);
    QDeadlineTimer deadline(30'000);
    while (mailsIn(farm.hub(0)) + mailsIn(farm.hub(1)) < 2 && !deadline.hasExpired())
        QThread::msleep(50);
    // Ada's three an hour were taken by her first asks, spread over both hubs, before she had an
    // account: her last two send nothing. (Counted by each hub alone, the second hub would have
    // sent her a mail.)
    EXPECT_EQ(mailsIn(farm.hub(0)) + mailsIn(farm.hub(1)), 2);

    // Ten asks an hour per client: nine so far from 198.51.100.1, on both hubs.
    EXPECT_EQ(askForMail(farm.hub(0), "198.51.100.1", "carol@example.org"), 200);
    EXPECT_EQ(askForMail(farm.hub(1), "198.51.100.1", "carol@example.org"), 429);
    EXPECT_EQ(askForMail(farm.hub(1), "198.51.100.2", "carol@example.org"), 200);
}

TEST(HubFarmLimits, RoomsPerAddressCountAcrossHubs) {
    HubFarm farm;
    // Four rooms per computer address: two on each hub, then no fifth on either.
    std::vector<std::unique_ptr<Computer>> computers;
    for (int room = 0; room < 4; ++room) {
        computers.push_back(std::make_unique<Computer>(
            farm.hub(room % 2), "room-key-" + QByteArray::number(room), "198.51.100.3"));
        ASSERT_TRUE(computers.back()->open()) << "room " << room;
    }
    for (int hub = 0; hub < 2; ++hub) {
        Computer fifth(farm.hub(hub), "room-key-4", "198.51.100.3");
        EXPECT_FALSE(fifth.open());
        EXPECT_NE(fifth.Closed, 0); // closed by the relay (the code is the relay tests' concern)
    }
    // Another address behind the same proxy has rooms of its own; a room that closes frees its
    // place on any hub.
    EXPECT_TRUE(Computer(farm.hub(0), "room-key-5", "198.51.100.4").open());
    computers.front().reset();
    QDeadlineTimer deadline(30'000);
    bool reopened = false;
    while (!reopened && !deadline.hasExpired())
        reopened = Computer(farm.hub(1), "room-key-4", "198.51.100.3").open();
    EXPECT_TRUE(reopened);
}
