// The relay between an application (the room's host) and its phones, over real WebSockets.
#include "tests/server/hostile/raw_client.h"
#include "tests/server/hub_test.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QNetworkRequest>
#include <QProcess>
#include <QWebSocket>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace hub_test;

namespace {

// A room is named by the SHA-256 of its pairing key; its host proves the key.
QString roomOf(const QByteArray& key) {
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
}
const QByteArray Key = "abcdefghij";
const QString Room = roomOf(Key);

// Runs the event loop until `done` holds (false after ten seconds).
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A phone in a separate Node process that reports how the relay closed it.
struct NodePhone {
    explicit NodePhone(const QString& address, const QByteArray& key = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NODE_PATH", NODE_MODULES);
        Process.setProcessEnvironment(environment);
        Process.start("node", QStringList{CLOSE_CODE_SCRIPT, address} +
                                  (key.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(key)}));
    }
    // The close code, once the relay has closed the phone (0 when it did not).
    int closeCode() {
        waitFor([this] { return Process.state() == QProcess::NotRunning; });
        const QList<QByteArray> lines = Process.readAllStandardOutput().split('\n');
        return lines.size() >= 2 ? lines[lines.size() - 2].toInt() : 0;
    }
    QProcess Process;
};

// One end of the relay: what it received and how it was closed.
struct Peer {
    // A host gives the room's pairing key; a phone gives none.
    explicit Peer(const QString& address, const QByteArray& key = {}) {
        QObject::connect(&Socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { Texts.append(text); });
        QObject::connect(&Socket, &QWebSocket::disconnected, [this] { CloseCode = Socket.closeCode(); });
        QObject::connect(&Socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         [this] { Failed = true; });
        QNetworkRequest request{QUrl(address)};
        if (!key.isEmpty()) request.setRawHeader("X-Veltrano-Pairing-Key", key);
        Socket.open(request);
    }
    bool connected() {
        return waitFor([this] { return Socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool closed() {
        return waitFor([this] { return CloseCode != 0; });
    }
    bool failed() {
        return waitFor([this] { return Failed; });
    }
    // The next received text that is a JSON object, parsed.
    QJsonObject nextMessage() {
        if (!waitFor([this] { return Read < Texts.size(); })) return {};
        return json(Texts[Read++].toUtf8());
    }
    QString nextText() {
        return waitFor([this] { return Read < Texts.size(); }) ? Texts[Read++] : QString();
    }

    QWebSocket Socket;
    QStringList Texts;
    qsizetype Read = 0;
    int CloseCode = 0;
    bool Failed = false;
};

} // namespace

TEST(HubRelay, PhonesAndTheHostExchangeTextsAndLeavingIsReported) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    std::vector<std::unique_ptr<Peer>> phones;
    QList<qint64> ids;
    for (int i = 0; i < 8; ++i) {
        phones.push_back(std::make_unique<Peer>(hub.relayPhone() + Room));
        ASSERT_TRUE(phones.back()->connected());
        const qint64 id = host.nextMessage().value("o").toInteger();
        EXPECT_GT(id, 0);
        EXPECT_FALSE(ids.contains(id));
        ids.append(id);
    }
    phones[3]->Socket.sendTextMessage(R"({"t":"hello"})");
    EXPECT_EQ(host.nextMessage(), QJsonObject({{"m", ids[3]}, {"d", R"({"t":"hello"})"}}));
    host.Socket.sendTextMessage(compact({{"m", ids[5]}, {"d", "slot 2"}}));
    EXPECT_EQ(phones[5]->nextText(), "slot 2");

    phones[1]->Socket.close();
    EXPECT_EQ(host.nextMessage(), QJsonObject({{"c", ids[1]}}));
    host.Socket.sendTextMessage(compact({{"c", ids[2]}}));
    EXPECT_TRUE(phones[2]->closed());

    // A new phone gets an id no earlier phone of this host had.
    Peer late(hub.relayPhone() + Room);
    const qint64 lateId = host.nextMessage().value("o").toInteger();
    EXPECT_FALSE(ids.contains(lateId));

    // When the host goes, its phones are told to come back later.
    NodePhone waiting(hub.relayPhone() + Room);
    EXPECT_TRUE(host.nextMessage().contains("o"));
    host.Socket.close();
    EXPECT_TRUE(phones[0]->closed());
    EXPECT_EQ(waiting.closeCode(), 1013);
}

TEST(HubRelay, APhoneWithoutAHostIsToldToRetry) {
    HubServer hub;
    EXPECT_EQ(NodePhone(hub.relayPhone() + Room).closeCode(), 1013);
    // Rooms are named by 64 hex digits; anything else is not a relay connection.
    Peer wrong(hub.relayHost() + "not-a-room");
    EXPECT_TRUE(wrong.failed());
}

TEST(HubRelay, OversizedTextsAreDroppedAndTheConnectionsKept) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    Peer phone(hub.relayPhone() + Room);
    const qint64 id = host.nextMessage().value("o").toInteger();
    // 1025 bytes in UTF-8 (513 two-byte letters less one), then a text of exactly 1024.
    const QString tooLong = QString(512, QChar(0xe9)) + "x";
    const QString justRight = QString(512, QChar(0xe9));
    phone.Socket.sendTextMessage(tooLong);
    phone.Socket.sendTextMessage(justRight);
    EXPECT_EQ(host.nextMessage().value("d").toString(), justRight);
    host.Socket.sendTextMessage(compact({{"m", id}, {"d", tooLong}}));
    host.Socket.sendTextMessage(compact({{"m", id}, {"d", "after"}}));
    EXPECT_EQ(phone.nextText(), "after");
    // Messages the relay does not understand change nothing either.
    for (const char* noise : {"not json", R"({"m":"1","d":"x"})", R"({"x":1})", R"([1,2])"})
        host.Socket.sendTextMessage(noise);
    host.Socket.sendTextMessage(compact({{"m", id}, {"d", "still here"}}));
    EXPECT_EQ(phone.nextText(), "still here");
}

TEST(HubRelay, ANewHostReplacesTheOldOneInTheSameRoom) {
    HubServer hub;
    Peer first(hub.relayHost() + Room, Key);
    ASSERT_TRUE(first.connected());
    Peer phone(hub.relayPhone() + Room);
    first.nextMessage();
    // Knowing the room's name is not enough to take it over: the key must come with it.
    Peer stranger(hub.relayHost() + Room);
    EXPECT_TRUE(stranger.failed());
    Peer guesser(hub.relayHost() + Room, "wrongwrong");
    EXPECT_TRUE(guesser.failed());
    EXPECT_EQ(first.CloseCode, 0);
    Peer second(hub.relayHost() + Room, Key);
    ASSERT_TRUE(second.connected());
    EXPECT_TRUE(first.closed());
    EXPECT_TRUE(phone.closed()); // it comes back and joins the new host
    Peer again(hub.relayPhone() + Room);
    EXPECT_TRUE(second.nextMessage().contains("o"));
}

TEST(HubRelay, RoomsAndPhonesPerRoomAreBounded) {
    HubServer hub({}, {"--max-rooms", "1", "--phones-per-room", "1"});
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    EXPECT_EQ(NodePhone(hub.relayHost() + roomOf("bbbbbbbbbb"), "bbbbbbbbbb").closeCode(), 1013);
    Peer phone(hub.relayPhone() + Room);
    ASSERT_TRUE(phone.connected());
    EXPECT_EQ(NodePhone(hub.relayPhone() + Room).closeCode(), 1013);
}

TEST(HubRelay, AHubThatStopsClosesItsRelayConnectionsAsGoingAway) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    Peer phone(hub.relayPhone() + Room);
    ASSERT_TRUE(phone.connected());
    ::kill(static_cast<pid_t>(hub.pid()), SIGTERM);
    // 1001: both ends reconnect at once, through the proxy to another hub.
    ASSERT_TRUE(host.closed());
    ASSERT_TRUE(phone.closed());
    EXPECT_EQ(host.CloseCode, QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_EQ(phone.CloseCode, QWebSocketProtocol::CloseCodeGoingAway);
}

TEST(HubRelay, FragmentedMessagesArriveWholeAndPingsAreAnswered) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    Peer phone(hub.relayPhone() + Room);
    ASSERT_TRUE(phone.connected());
    const qint64 id = host.nextMessage().value("o").toInteger();
    // Qt's client cuts every message into frames of at most this many bytes.
    phone.Socket.setOutgoingFrameSize(16);
    host.Socket.setOutgoingFrameSize(16);
    const QString hello = R"({"t":"hello","name":")" + QString(300, QChar(0xe9)) + R"("})";
    phone.Socket.sendTextMessage(hello);
    EXPECT_EQ(host.nextMessage(), QJsonObject({{"m", id}, {"d", hello}}));
    host.Socket.sendTextMessage(compact({{"m", id}, {"d", "slot 2"}}));
    EXPECT_EQ(phone.nextText(), "slot 2");

    QByteArray echoed;
    QObject::connect(&phone.Socket, &QWebSocket::pong,
                     [&](quint64, const QByteArray& payload) { echoed = payload; });
    phone.Socket.ping("are you there");
    EXPECT_TRUE(waitFor([&] { return echoed == "are you there"; }));
}

TEST(HubRelay, AMessageMayArriveAByteAtATime) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    const int phone =
        hostile::openWebSocket(hub.port(), "/relay/phone?room=" + Room.toLatin1(), {}, "127.0.0.1");
    ASSERT_GE(phone, 0);
    const qint64 id = host.nextMessage().value("o").toInteger();
    // Every byte its own segment: the hub reads the frame in as many pieces as it is given.
    const int on = 1;
    ::setsockopt(phone, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const QByteArray press = R"({"t":"b","b":256})";
    for (const char byte : hostile::textFrame(press))
        hostile::sendAll(phone, QByteArray(1, byte));
    EXPECT_EQ(host.nextMessage(), QJsonObject({{"m", id}, {"d", QString(press)}}));
    ::close(phone);
}

TEST(HubRelay, AMessageOverTheLimitClosesItsConnectionAlone) {
    HubServer hub;
    Peer host(hub.relayHost() + Room, Key);
    ASSERT_TRUE(host.connected());
    // 16 KiB is the relay's limit for a message, whole: over it in one frame or in fragments.
    for (const int frameSize : {1 << 20, 4096}) {
        Peer phone(hub.relayPhone() + Room);
        ASSERT_TRUE(phone.connected());
        const qint64 id = host.nextMessage().value("o").toInteger();
        phone.Socket.setOutgoingFrameSize(frameSize);
        // At the limit the connection stays (the text, too long for a phone's pad, is dropped).
        phone.Socket.sendTextMessage(QString(16 * 1024, 'x'));
        phone.Socket.sendTextMessage("kept");
        EXPECT_EQ(host.nextMessage(), QJsonObject({{"m", id}, {"d", "kept"}}));
        phone.Socket.sendTextMessage(QString(16 * 1024 + 1, 'x'));
        ASSERT_TRUE(phone.closed()) << frameSize;
        EXPECT_EQ(phone.CloseCode, QWebSocketProtocol::CloseCodeTooMuchData) << frameSize;
        EXPECT_EQ(host.nextMessage(), QJsonObject({{"c", id}}));
    }
}
