// The hub under attack: one table of hostile clients, each run against the real hub on loopback
// while the rightful player (on 127.0.0.1; attackers come from other loopback addresses) uses
// it. For every row: the player is still served, the hub's memory stays bounded, the hub ends
// normally when asked, and what the player stored is still there after a restart.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include "tests/server/hostile/raw_client.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

using namespace hostile;
using testing_support::HubServer;

namespace {

const char* const Player = "player@example.org";
const char* const Password = "correct horse";
const QByteArray Key = "playerkey2";
const QByteArray ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";
// The hub under the sanitizers, its hashing threads included, stays well under this.
constexpr qint64 MemoryBoundKiB = 768 * 1024;

// A room name is the hex SHA-256 of its pairing key, so both the rightful computer and the hostile
// clients reach a room from its key.
QByteArray roomOf(const QByteArray& key) {
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

// Window bits 15 + 16 ask zlib for a gzip wrapper instead of a zlib one. The output has
// deflateBound plus 64 bytes so that a single Z_FINISH call can write the whole stream, and the
// result is cut to total_out.
QByteArray gzip(const QByteArray& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A card with something saved in it.
QByteArray playerCard() {
    // Eight header bytes plus 1 MiB of zeros, with "saved" written right after the header so the
    // card differs from an empty one.
    QByteArray card = "V32-MEMC" + QByteArray(1'048'576, '\0');
    card.replace(8, 5, "saved");
    return card;
}

// Percent-encodes each name and value before adding it, then reads the query back fully encoded to
// form an x-www-form-urlencoded body.
QByteArray form(const QList<QPair<QString, QString>>& fields) {
    QUrlQuery query;
    for (const auto& [name, value] : fields)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return query.query(QUrl::FullyEncoded).toUtf8();
}

// A password sign-in as a form body, for the same client id that sign-up and reset use.
QByteArray signInBody(const QString& email, const QString& password) {
    return form({{"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
                 {"client_id", ClientId},
                 {"realm", "Username-Password-Authentication"},
                 {"username", email},
                 {"password", password}});
}

const Headers FormBody{{"Content-Type", "application/x-www-form-urlencoded"}};
const Headers JsonBody{{"Content-Type", "application/json"}};

Headers bearer(const QByteArray& token) {
    return {{"Authorization", "Bearer " + token}};
}

// Asks again while the hub is full or busy (as a client that honours Retry-After does), for at
// most two minutes.
Answer patiently(const std::function<Answer()>& ask) {
    QDeadlineTimer deadline(120'000);
    Answer answer = ask();
    // Status 0 means no answer came at all; 503 and 429 mean the hub is full or is asking the
    // client to slow down.
    while ((answer.status == 0 || answer.status == 503 || answer.status == 429) && !deadline.hasExpired()) {
        // Retry-After is clamped to 0..30 seconds. A missing or unreadable header gives 0 and a
        // 200 ms pause, while "Retry-After: 90" waits 30 s.
        const int wait = std::clamp(answer.header("Retry-After").toInt(), 0, 30);
        QThread::msleep(wait > 0 ? wait * 1000 : 200);
        answer = ask();
    }
    return answer;
}

// Same reading as VmHWM but for any field of the status file; the match includes the colon, so a
// name that only starts another field's name does not match.
qint64 statusField(qint64 pid, const QByteArray& name) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// What a row gets: the hub, the player's access token, and a place for the sockets it keeps open
// while the player is served.
struct Context {
    HubServer& hub;
    QByteArray token;
    QList<int> sockets;
    quint16 port() const { return hub.port(); }
    // Sockets from attacker addresses 127.0.0.2 and up, `perAddress` from each.
    void open(int count, int perAddress, const std::function<void(int)>& use) {
        for (int i = 0; i < count; ++i) {
            const QByteArray source = "127.0.0." + QByteArray::number(2 + i / perAddress);
            const int fd = connectFrom(source.constData(), port());
            if (fd < 0) continue;
            sockets.append(fd);
            use(fd);
        }
    }
    // Counts the mail files the hub has written to its outbox folder.
    qint64 outboxMails() const { return QDir(hub.dataDir() + "/outbox").entryList(QDir::Files).size(); }
};

struct Attack {
    const char* name;
    QStringList args;
    bool descriptors;                  // under prlimit --nofile=1024
    // Each row's function both drives its hostile clients and asserts what that row promises; the
    // shared checks run after it.
    std::function<void(Context&)> run; // attacks, and checks what the row itself promises
};

// 2000 pipelined GETs go out in one buffer, up to 20 times, and no answer is ever read. A partial
// send means the socket buffers filled because the hub stopped reading.
void pipelineWithoutReading(Context& context) {
    QByteArray requests;
    for (int i = 0; i < 2000; ++i)
        requests += requestHead("GET", "/veltrano/catalog.json", {}, 0);
    context.open(1, 1, [&](int fd) {
        for (int round = 0; round < 20; ++round)
            if (sendSome(fd, requests) < requests.size()) break; // the hub stopped reading
    });
}

// The host opens the room and never reads. Each of four phones sends five bursts of 2000 frames of
// 1000 bytes, about 10 MB per phone, which the hub must not buffer without bound.
void relayHostNotReading(Context& context) {
    const QByteArray room = roomOf("flooded123");
    const int host = openWebSocket(context.port(), "/relay/host?room=" + room,
                                   {{"X-Veltrano-Pairing-Key", "flooded123"}}, "127.0.0.2");
    ASSERT_GE(host, 0);
    context.sockets.append(host);
    QByteArray burst;
    for (int i = 0; i < 2000; ++i)
        burst += textFrame(QByteArray(1000, 'x'));
    for (int p = 0; p < 4; ++p) {
        const int phone = openWebSocket(context.port(), "/relay/phone?room=" + room, {}, "127.0.0.3");
        ASSERT_GE(phone, 0);
        context.sockets.append(phone);
        for (int round = 0; round < 5; ++round)
            sendSome(phone, burst);
    }
}

// 200 sign-ins from four addresses, 50 each, closed at once without reading an answer.
// std::exchange empties `sockets` so they are not closed a second time.
void signInsThatLeave(Context& context) {
    const QByteArray body = signInBody("nobody@example.org", "guess guess");
    context.open(200, 50, [&](int fd) {
        sendAll(fd, requestHead("POST", "/oauth/token", FormBody, body.size()) + body);
    });
    for (int fd : std::exchange(context.sockets, {}))
        ::close(fd);
}

void passwordGuessing(Context& context) {
    const QByteArray wrong = signInBody(Player, "not the password");
    QList<int> guesses;
    // Twelve wrong guesses from one address, 50 ms apart, all left open before any answer is read.
    for (int i = 0; i < 12; ++i) {
        const int fd = connectFrom("127.0.0.2", context.port());
        sendAll(fd, requestHead("POST", "/oauth/token", FormBody, wrong.size()) + wrong);
        guesses.append(fd);
        QThread::msleep(50);
    }
    // Answered together: they were checked in parallel, before any of them had failed.
    for (int fd : guesses) {
        char answer[512];
        EXPECT_GT(::recv(fd, answer, sizeof answer, 0), 0);
        ::close(fd);
    }
    // Sooner or later the guesser is told to stop, with how long to wait; never for good.
    Answer refused;
    QDeadlineTimer deadline(120'000);
    // Guesses go on until one answers 429, for at most two minutes. The 15-second bound on
    // Retry-After matches the row's --sign-in-window 15.
    while (refused.status != 429 && !deadline.hasExpired())
        refused = request(context.port(), "POST", "/oauth/token", wrong, FormBody, "127.0.0.2");
    ASSERT_EQ(refused.status, 429);
    EXPECT_GT(refused.header("Retry-After").toInt(), 0);
    EXPECT_LE(refused.header("Retry-After").toInt(), 15);
}

void slowHeads(Context& context) {
    // 1100 connections, 55 from each of 20 addresses, each holding an unfinished request head.
    // That is more than the 1024 files the hub runs with in this row.
    context.open(1100, 55, [](int fd) { sendSome(fd, "GET / HTTP/1.1\r\nHo"); });
}

void cardBodiesWithoutToken(Context& context) {
    // Each head announces a 1'000'000-byte body with a token that is not valid, but only 64 KiB of
    // it is sent.
    const QByteArray head =
        requestHead("PUT", "/api/veltrano/cards/star-catcher",
                    bearer("not.a.token") + Headers{{"X-Card-Sha", QByteArray(64, 'a')}}, 1'000'000);
    context.open(200, 50, [&](int fd) { sendSome(fd, head + QByteArray(64 * 1024, 'z')); });
    // With the player's real token, a game outside the catalog answers 404 while those bodies are
    // still pending.
    const Answer refused = request(context.port(), "PUT", "/api/veltrano/cards/invented-game",
                                   QByteArray(1000, 'z'), bearer(context.token), "127.0.0.9");
    EXPECT_EQ(refused.status, 404);
}

void roomsFromOneAddress(Context& context) {
    int opened = 0;
    for (int i = 0; i < 100; ++i) {
        const QByteArray key = "attacker" + QByteArray::number(i).rightJustified(3, '0');
        const int fd = openWebSocket(context.port(), "/relay/host?room=" + roomOf(key),
                                     {{"X-Veltrano-Pairing-Key", key}}, "127.0.0.2");
        if (fd < 0) continue;
        context.sockets.append(fd);
        bool closed = false;
        // readTexts sets `closed` when the hub has closed the socket; a host that is still open
        // counts as a room opened.
        readTexts(fd, &closed);
        opened += closed ? 0 : 1;
    }
    EXPECT_LE(opened, 4);
}

// The rightful computer's room, opened from 127.0.0.1 with the pairing key: its socket.
int rightfulHost(Context& context) {
    const int host = openWebSocket(context.port(), "/relay/host?room=" + roomOf(Key),
                                   {{"X-Veltrano-Pairing-Key", Key}}, "127.0.0.1");
    // Only a socket that opened is kept; -1 is returned for the caller to assert on.
    if (host >= 0) context.sockets.append(host);
    return host;
}

// A rightful phone joins the room and says hello: every text its computer hears up to the hello.
QList<QByteArray> helloFromAPhone(Context& context, int host) {
    const int phone = openWebSocket(context.port(), "/relay/phone?room=" + roomOf(Key), {}, "127.0.0.3");
    if (phone < 0) return {};
    context.sockets.append(phone);
    sendAll(phone, textFrame(R"({"t":"hello"})"));
    QList<QByteArray> heard;
    QDeadlineTimer deadline(30'000);
    // Reads until the last text heard contains the hello or 30 s pass, and then returns whatever
    // arrived.
    while ((heard.isEmpty() || !heard.last().contains("hello")) && !deadline.hasExpired())
        heard += readTexts(host);
    return heard;
}

void roomTakeover(Context& context) {
    const QByteArray room = roomOf(Key);
    const int host = rightfulHost(context);
    ASSERT_GE(host, 0);
    // Without the key, and with a wrong key, the room's host place is refused.
    EXPECT_EQ(openWebSocket(context.port(), "/relay/host?room=" + room, {}, "127.0.0.2"), -1);
    EXPECT_EQ(openWebSocket(context.port(), "/relay/host?room=" + room,
                            {{"X-Veltrano-Pairing-Key", "guessed123"}}, "127.0.0.2"),
              -1);
    // The rightful computer still hears its phone: that it joined, then its hello.
    const QList<QByteArray> heard = helloFromAPhone(context, host);
    // Exactly two texts, the phone's join and its hello, show that the refused attempts reached
    // the host with nothing.
    ASSERT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard[1].contains("hello"));
}

// Frames no WebSocket client may send: each closes its own connection with the code RFC 6455
// gives, and nothing of it reaches the room's computer, which still hears its rightful phone.
void relayFramesBreakingTheProtocol(Context& context) {
    const QByteArray room = roomOf(Key);
    const int host = rightfulHost(context);
    ASSERT_GE(host, 0);
    const QByteArray press = R"({"t":"b","b":256})";
    QByteArray reserved = textFrame(press);
    reserved[0] = char(0xC1); // RSV1, with no extension agreed
    const QByteArray mask("\x01\x02\x03\x04", 4);
    const struct {
        const char* what;
        QByteArray bytes;
        int code;
    } breaches[] = {
        {"unmasked", textFrame(press, false), 1002},
        {"a reserved bit", reserved, 1002},
        {"a continuation with no message", QByteArray("\x80\x80", 2) + mask, 1002},
        {"16 KiB and one byte", QByteArray("\x81\xFE\x40\x01", 4) + mask, 1009},
        {"a 64-bit length", QByteArray("\x81\xFF\x00\x00\x00\x01\x00\x00\x00\x00", 10) + mask, 1009},
    };
    for (const auto& breach : breaches) {
        // Each breach comes on a fresh phone socket, and it is read until the hub closes it or 30
        // s pass, capturing the close code.
        const int attacker = openWebSocket(context.port(), "/relay/phone?room=" + room, {}, "127.0.0.2");
        ASSERT_GE(attacker, 0) << breach.what;
        context.sockets.append(attacker);
        sendAll(attacker, breach.bytes);
        bool closed = false;
        int code = 0;
        QDeadlineTimer deadline(30'000);
        while (!closed && !deadline.hasExpired())
            readTexts(attacker, &closed, &code);
        EXPECT_TRUE(closed) << breach.what;
        EXPECT_EQ(code, breach.code) << breach.what;
    }
    // Each attacker joined and left ({"o"} and {"c"}); the one text the computer hears is the phone's.
    const QList<QByteArray> texts = helloFromAPhone(context, host);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().contains("hello"));
    // A text with an "m" field is a relayed message, and the only one allowed through is the
    // rightful phone's hello.
    for (const QByteArray& text : texts)
        EXPECT_FALSE(text.contains(R"("m")") && !text.contains("hello")) << text.toStdString();
}

void mailHeaderInjection(Context& context) {
    // A line break followed by another header inside the address would add a recipient if it
    // reached a mail head.
    const QByteArray injected = "victim@example.org\r\nBcc: everyone@example.org";
    const QJsonObject signUp{{"client_id", QString(ClientId)},
                             {"connection", "Username-Password-Authentication"},
                             {"email", QString(injected)},
                             {"password", "long enough"}};
    EXPECT_EQ(request(context.port(), "POST", "/dbconnections/signup", QJsonDocument(signUp).toJson(),
                      JsonBody, "127.0.0.2")
                  .status,
              400);
    const QJsonObject reset{{"client_id", QString(ClientId)},
                            {"email", QString(Player) + "\r\nBcc: x@example.org"}};
    EXPECT_EQ(request(context.port(), "POST", "/dbconnections/change_password", QJsonDocument(reset).toJson(),
                      JsonBody, "127.0.0.2")
                  .status,
              400);
    // Both requests were refused and no mail file was written for either.
    EXPECT_EQ(context.outboxMails(), 0);
}

void resetMailFlood(Context& context) {
    const QByteArray body =
        QJsonDocument(QJsonObject{{"client_id", QString(ClientId)}, {"email", Player}}).toJson();
    int refused = 0;
    // 30 reset requests for the player from one address, with some of them refused with 429.
    for (int i = 0; i < 30; ++i)
        refused +=
            request(context.port(), "POST", "/dbconnections/change_password", body, JsonBody, "127.0.0.2")
                .status == 429;
    EXPECT_GT(refused, 0);
    QDeadlineTimer deadline(30'000);
    // Mails may land in the outbox after their answers, so the count is polled for up to 30 s
    // before expecting exactly three.
    while (context.outboxMails() < 3 && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(context.outboxMails(), 3);
}

void eventFlood(Context& context) {
    const QByteArray event = R"({"type":"play","game":"star-catcher","platform":"linux"})";
    int stored = 0;
    for (int i = 0; i < 200; ++i)
        stored +=
            request(context.port(), "POST", "/api/veltrano/events", event, JsonBody, "127.0.0.2").status ==
            200;
    // Of 200 events from one address, at most 60 are stored.
    EXPECT_LE(stored, 60);
    // The invented game comes from another address, so its 404 is about the game, not the rate
    // limit already reached on 127.0.0.2.
    EXPECT_EQ(request(context.port(), "POST", "/api/veltrano/events",
                      R"({"type":"play","game":"made-up","platform":"linux"})", JsonBody, "127.0.0.3")
                  .status,
              404);
}

void refreshReplay(Context& context) {
    Answer signIn =
        request(context.port(), "POST", "/oauth/token", signInBody(Player, Password), FormBody, "127.0.0.2");
    ASSERT_EQ(signIn.status, 200);
    const QString stolen = QJsonDocument::fromJson(signIn.body).object().value("refresh_token").toString();
    auto renew = [&](const QString& token) {
        return request(
            context.port(), "POST", "/oauth/token",
            form({{"grant_type", "refresh_token"}, {"client_id", ClientId}, {"refresh_token", token}}),
            FormBody, "127.0.0.2");
    };
    const Answer renewed = renew(stolen);
    ASSERT_EQ(renewed.status, 200);
    const QString next = QJsonDocument::fromJson(renewed.body).object().value("refresh_token").toString();
    // The row runs the hub with --refresh-grace 1, so after 2.5 s the used token is outside its
    // grace.
    QThread::msleep(2500); // past the grace of one second
    EXPECT_EQ(renew(stolen).status, 403);
    // Once the old token is replayed, even the token that replaced it is refused.
    EXPECT_EQ(renew(next).status, 403); // the whole sign-in ended
}

void signUpProbing(Context& context) {
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        const QJsonObject body{{"client_id", QString(ClientId)},
                               {"connection", "Username-Password-Authentication"},
                               {"email", QString("probe%1@example.org").arg(i)},
                               {"password", "long enough"}};
        refused += request(context.port(), "POST", "/dbconnections/signup", QJsonDocument(body).toJson(),
                           JsonBody, "127.0.0.2")
                       .status == 429;
    }
    // 20 sign-ups with different addresses from one client, of which at least 10 must be refused
    // with 429.
    EXPECT_GE(refused, 10);
}

void bareLineFeeds(Context& context) {
    const int fd = connectFrom("127.0.0.2", context.port());
    context.sockets.append(fd);
    sendAll(fd, "GET /veltrano/ HTTP/1.1\nHost: x\n\n");
    char buffer[64] = {};
    // Twelve bytes is the length of "HTTP/1.1 400"; one byte of the buffer stays zero so it ends
    // as a string.
    ASSERT_GT(::recv(fd, buffer, sizeof buffer - 1, 0), 12); // at once, not after the idle limit
    EXPECT_TRUE(QByteArray(buffer).startsWith("HTTP/1.1 400"));
}

// Each row's args go on the hub's command line for that row only.
const Attack Attacks[] = {
    {"PipelinedRequestsNeverRead", {}, false, pipelineWithoutReading},
    {"RelayHostNotReadingWhilePhonesFlood", {}, false, relayHostNotReading},
    {"SignInBurstThatLeaves", {}, false, signInsThatLeave},
    {"PasswordGuessing", {"--sign-in-window", "15"}, false, passwordGuessing},
    {"SlowHeadsAtTheOpenFilesLimit", {}, true, slowHeads},
    {"CardBodiesWithoutToken", {}, false, cardBodiesWithoutToken},
    {"RoomsFromOneAddress", {}, false, roomsFromOneAddress},
    {"RoomTakeoverWithoutTheKey", {}, false, roomTakeover},
    {"RelayFramesBreakingTheProtocol", {}, false, relayFramesBreakingTheProtocol},
    {"MailHeaderInjection", {}, false, mailHeaderInjection},
    {"ResetMailFlood", {}, false, resetMailFlood},
    {"EventFloodAndInventedGames", {}, false, eventFlood},
    {"RefreshTokenReplay", {"--refresh-grace", "1"}, false, refreshReplay},
    {"SignUpProbing", {}, false, signUpProbing},
    {"BareLineFeedHead", {}, false, bareLineFeeds},
};

class HubUnderAttack : public testing::TestWithParam<Attack> {};

TEST_P(HubUnderAttack, ThePlayerIsServedAndNothingIsLost) {
    const Attack& attack = GetParam();
    testing_support::HubLaunch launch{{}, true};
    // prlimit caps the hub at 1024 open files for the rows that exhaust descriptors.
    if (attack.descriptors) launch.prefix = {"prlimit", "--nofile=1024", "--"};
    HubServer hub({}, attack.args, launch);
    const quint16 port = hub.port();

    ASSERT_TRUE(hub.signUp(Player, Password));
    const QByteArray token = hub.signIn(Player, Password).value("access_token").toString().toLatin1();
    ASSERT_FALSE(token.isEmpty());
    const QByteArray card = playerCard();
    const QByteArray sha = QCryptographicHash::hash(card, QCryptographicHash::Sha256).toHex();
    // The player's card is stored before the attack so it can be checked afterwards, both while
    // the hub runs and after a restart.
    ASSERT_EQ(
        request(port, "PUT", "/api/veltrano/cards/star-catcher", gzip(card),
                bearer(token) + Headers{{"X-Card-Sha", sha}, {"X-Card-Updated", "2026-12-16T10:00:00.000Z"}})
            .status,
        200);

    Context context{hub, token, {}};
    attack.run(context);

    // The player, beside the attack.
    EXPECT_EQ(patiently([&] { return request(port, "GET", "/veltrano/catalog.json"); }).status, 200);
    EXPECT_EQ(
        patiently([&] { return request(port, "GET", "/api/veltrano/games", {}, bearer(token)); }).status,
        200);
    const Answer stored = patiently(
        [&] { return request(port, "GET", "/api/veltrano/cards/star-catcher", {}, bearer(token)); });
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.header("X-Card-Sha"), sha);
    const Answer signIn = patiently(
        [&] { return request(port, "POST", "/oauth/token", signInBody(Player, Password), FormBody); });
    EXPECT_EQ(signIn.status, 200) << signIn.body.toStdString();

    // The peak is read while the row's sockets are still open, so it includes everything they cost
    // the hub.
    const qint64 peak = statusField(hub.pid(), "VmHWM");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, MemoryBoundKiB) << "the hub grew to " << peak / 1024 << " MiB";
    for (int fd : context.sockets)
        ::close(fd);

    // stop() must report a normal end; on failure, the last 2000 characters of the hub's log are
    // printed.
    EXPECT_TRUE(hub.stop()) << hub.log().right(2000).toStdString();
    hub.start();
    // After the restart the player signs in again, and the card stored before the attack must
    // still carry the same digest.
    const QByteArray again = hub.signIn(Player, Password).value("access_token").toString().toLatin1();
    ASSERT_FALSE(again.isEmpty());
    const Answer kept = request(hub.port(), "GET", "/api/veltrano/cards/star-catcher", {}, bearer(again));
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.header("X-Card-Sha"), sha);
}

INSTANTIATE_TEST_SUITE_P(Attacks, HubUnderAttack, testing::ValuesIn(Attacks),
                         [](const testing::TestParamInfo<Attack>& info) {
                             // Each test is named after its row, e.g.
                             // HubUnderAttack.ThePlayerIsServedAndNothingIsLost/SlowHeadsAtTheOpenFilesLimit.
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
    // The descriptor attacks hold more than a thousand sockets of their own.
    rlimit files{};
    // Raises the soft limit to 4096, never above the hard limit, and only when it is lower.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // --hub-database=postgresql: every attack again on hubs that keep their data in PostgreSQL.
    if (!HubServer::useDatabaseOfArguments(argc, argv)) return 2;
    return RUN_ALL_TESTS();
}
