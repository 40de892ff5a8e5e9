// The application under attack on loopback: one table, a row per kind of attack, each run beside
// legitimate clients. Every row checks that those clients are still served (waiting generously,
// never for a fixed time), that what the attack makes the process hold stays bounded (its peak
// resident memory, sampled from /proc), that the pad server still ends afterwards, and that
// nothing stored was lost. The program runs with at most 1,024 open files, as a desktop session
// does.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "catalog/download.h"
#include "catalog/images.h"
#include "catalog/library.h"
#include "online/account.h"
#include "online/social.h"
#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/pad_thread.h"
#include "phonepad/relay_link.h"
#include "platform/monotonic_clock.h"
#include "tests/catalog/event_loop.h"
#include "tests/catalog/test_pictures.h"
#include "tests/phonepad/phone_socket.h"
#include "tests/phonepad/relayed_phone.h"
#include "tests/support/configure.h"
#include "tests/support/fault_server.h"
#include "tests/support/hub_server.h"
#include "tests/support/process_usage.h"
#include "tests/support/temporary_folder.h"

using namespace testing_support;
using veltrano::phonepad::PadServer;
using veltrano::phonepad::PadSessions;
using veltrano::phonepad::RelayLink;
using veltrano::platform::MonotonicSeconds;

// The memory measured is what the program holds: with AddressSanitizer, freed blocks would
// otherwise wait in its quarantine (256 MiB by default) and count as held.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

namespace {

constexpr const char* Key = "abcdefgh23";
constexpr uint32_t Loopback = INADDR_LOOPBACK;
// Far above what the attacks may make the process hold (a few read buffers of the largest
// limits), far below what they made it hold unbounded (gigabytes).
constexpr long MemoryBoundKiB = 192 * 1024;
constexpr int Generous = 30000; // ms a legitimate client may wait under attack

// The highest resident memory seen while it lives.
class PeakMemory {
  public:
    PeakMemory() : Start(ResidentKiB()), Peak(Start) {
        Sampler = std::thread([this] {
            while (!Stop) {
                Peak = std::max(Peak.load(), ResidentKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PeakMemory() {
        Stop = true;
        Sampler.join();
    }
    long Growth() const { return Peak.load() - Start; }

  private:
    const long Start;
    std::atomic<long> Peak;
    std::atomic<bool> Stop{false};
    std::thread Sampler;
};

// A paired phone that sends pings as fast as it can and never reads the pongs, until the server
// drops it (its writes then fail) or a bound is reached.
class PingFlood {
  public:
    explicit PingFlood(PhoneSocket& socket) {
        Writer = std::thread([this, &socket] {
            std::string burst;
            for (int n = 0; n < 100; ++n)
                burst += MaskedFrame(9, std::string(125, 'p'));
            for (int round = 0; round < 4000 && !Stop; ++round)
                if (!socket.Write(burst)) {
                    Dropped = true;
                    return;
                }
        });
    }
    ~PingFlood() {
        Stop = true;
        Writer.join();
    }
    std::atomic<bool> Dropped{false};

  private:
    std::atomic<bool> Stop{false};
    std::thread Writer;
};

// The pad server as the application runs it, with deadlines short enough for a test.
struct Harness {
    Harness() {
        setenv("XDG_CACHE_HOME", Folder.File("cache").c_str(), 1);
        // The account lives in a file of the test's own, and no keyring is asked.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        VLTConfiguration configuration;
        configuration.support = QString::fromStdString(Folder.File("support"));
        configuration.account = QString::fromStdString(Folder.File("account.json"));
        VLTSetConfig(configuration);
        Server = std::make_unique<PadServer>(Sessions, MonotonicSeconds);
        EXPECT_TRUE(Server->Start({.Page = "<p>pad</p>",
                                   .Key = Key,
                                   .ComputerName = "Ann's computer",
                                   .FinishMs = 1000,
                                   .HeadDeadlineMs = 1000}));
    }

    std::unique_ptr<PhoneSocket> Connected(uint32_t from = Loopback) {
        auto phone = std::make_unique<PhoneSocket>(Server->Port(), from);
        EXPECT_TRUE(phone->Upgrade(Key));
        EXPECT_EQ(phone->ReadText(Generous), R"({"mac":"Ann's computer"})");
        return phone;
    }
    // Phones p0, p1, ... in slots 0, 1, ...
    std::vector<std::unique_ptr<PhoneSocket>> JoinPhones(int count) {
        std::vector<std::unique_ptr<PhoneSocket>> phones;
        for (int n = 0; n < count; ++n) {
            phones.push_back(Connected());
            Hello(*phones.back(), n);
        }
        return phones;
    }
    static void Hello(PhoneSocket& phone, int n) {
        const std::string id = "p" + std::to_string(n);
        phone.SendText(R"({"hello":")" + id + R"(","id":")" + id + "\"}");
        EXPECT_EQ(phone.ReadText(Generous), R"({"slot":)" + std::to_string(n) + R"(,"name":")" + id + "\"}");
    }
    // Every phone is answered when it says hello again, and the player sees its press.
    void ExpectServed(const std::vector<std::unique_ptr<PhoneSocket>>& phones) {
        for (int slot = 0; slot < int(phones.size()); ++slot) {
            Hello(*phones[size_t(slot)], slot);
            phones[size_t(slot)]->SendText("256");
            EXPECT_TRUE(RunEventsUntil([&] { return (Sessions.Read(slot, MonotonicSeconds()) & 0x100) != 0; },
                                       Generous))
                << "slot " << slot;
            phones[size_t(slot)]->SendText("0");
        }
    }
    pid_t PadThread() const {
        pid_t thread = 0;
        veltrano::phonepad::OnQueue(Server->Queue(), [&] { thread = pid_t(syscall(SYS_gettid)); });
        return thread;
    }
    void StartRelay(const HubServer& hub) {
        Relay = std::make_unique<RelayLink>(Server->Queue(), MonotonicSeconds);
        Relay->Start({hub.relayHost().toStdString(), Key, Server->Port(), false});
    }
    // Stops the relay link and the pad server as the application does when it quits; false when
    // that did not end.
    bool End() {
        auto ending = std::async(std::launch::async, [this] {
            Relay.reset();
            Server.reset();
        });
        if (ending.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
        // A pad thread that never ends would hold the whole program: report, and go.
        std::fputs("the pad server did not end\n", stderr);
        _exit(1);
    }

    TemporaryFolder Folder;
    PadSessions Sessions;
    std::unique_ptr<PadServer> Server;
    std::unique_ptr<RelayLink> Relay;
};

// Item by item: the pad thread must never wait on a socket it must also drain.
void RelayedPhoneFloodsItsPipe(Harness& harness) {
    HubServer hub;
    harness.StartRelay(hub);
    auto phones = harness.JoinPhones(3);
    auto silent = harness.Connected();
    PingFlood pings(*silent);
    auto flooder = JoinRelay(hub, Key);
    ASSERT_TRUE(flooder);
    const std::string hello = R"({"hello":")" + std::string(900, 'f') + R"(","id":"flood"})";
    for (int n = 0; n < 4000; ++n)
        flooder->Send(hello);
    harness.ExpectServed(phones);
    // Whatever became of the flood, a phone that joins through the relay now is answered.
    flooder.reset();
    auto late = JoinRelay(hub, Key);
    ASSERT_TRUE(late);
    late->Send(R"({"hello":"Late","id":"late"})");
    const std::string answer = late->Next();
    EXPECT_TRUE(answer.starts_with(R"({"slot":)") || answer.starts_with(R"({"full":)")) << answer;
}

void PhoneStopsReading(Harness& harness) {
    auto phones = harness.JoinPhones(4);
    auto silent = harness.Connected();
    PingFlood pings(*silent);
    harness.ExpectServed(phones);
    EXPECT_TRUE(RunEventsUntil([&] { return pings.Dropped.load(); }, Generous));
    harness.ExpectServed(phones);
}

void HeadsNeverEndAndConnectionsCrowd(Harness& harness) {
    auto phones = harness.JoinPhones(4);
    std::vector<std::unique_ptr<PhoneSocket>> hostile;
    // Unfinished heads from a hundred computers, and forty silent connections from one.
    for (uint32_t n = 1; n <= 100; ++n) {
        hostile.push_back(std::make_unique<PhoneSocket>(harness.Server->Port(), 0x7f000100 + n));
        hostile.back()->Write("GET / HTTP/1.1\r\nX-Never-Ends: ");
    }
    for (int n = 0; n < 40; ++n)
        hostile.push_back(std::make_unique<PhoneSocket>(harness.Server->Port(), 0x7f000009));
    EXPECT_LE(harness.Server->Connections(), 64u);
    harness.ExpectServed(phones);
    // A phone that comes now still gets in, and the attackers are all let go.
    auto newcomer = harness.Connected(0x7f000002);
    for (auto& socket : hostile)
        EXPECT_TRUE(socket->Closed(Generous));
    EXPECT_EQ(harness.Server->Connections(), 5u);
}

void DescriptorsRunOut(Harness& harness) {
    auto phones = harness.JoinPhones(4);
    const pid_t padThread = harness.PadThread();
    // Made while descriptors remain, connected once none do: the server cannot accept them.
    std::vector<int> waiting;
    for (uint32_t n = 0; n < 20; ++n) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000200 + n);
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        waiting.push_back(fd);
    }
    const double cpuBefore = ThreadCpuSeconds(padThread);
    const double wallBefore = MonotonicSeconds();
    {
        DescriptorFill fill(1024);
        for (const int fd : waiting) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(harness.Server->Port()));
            address.sin_addr.s_addr = htonl(Loopback);
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        harness.ExpectServed(phones);
        // A window to measure in, not a deadline: the pad thread must rest while it cannot accept.
        RunEventsUntil([&] { return MonotonicSeconds() - wallBefore >= 2; }, Generous);
    }
    // Measured once descriptors are back (reading /proc needs one); a pad thread that spun on
    // its failing accepts would have used most of the window.
    const double cpu = ThreadCpuSeconds(padThread) - cpuBefore;
    EXPECT_LT(cpu, 0.1 * (MonotonicSeconds() - wallBefore));
    // With descriptors back, the waiting connections are taken and a new phone joins.
    auto newcomer = harness.Connected(0x7f000003);
    EXPECT_TRUE(newcomer->Connected());
    for (const int fd : waiting)
        close(fd);
}

QString Sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An answer that never ends: the head, then the same kilobytes for as long as the client reads.
std::unique_ptr<FaultServer> Endless(const std::string& extraHeader = "") {
    return std::make_unique<FaultServer>(
        std::vector<std::string>{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extraHeader +
                                     "Connection: close\r\n\r\n[",
                                 std::string(64 * 1024, ' ')},
        std::chrono::milliseconds(0), FaultServer::Ending::Endless);
}

void AnswersNeverEnd(Harness& harness) {
    HubServer hub;
    // Ratings (an API answer), signing in (an identity answer) and a picture, each from its own
    // server whose answer has no end; each reader gives up on its own.
    auto endless = Endless();
    Configure([&](VLTConfiguration& c) { c.api = QString::fromStdString(endless->Url("api/")); });
    std::optional<bool> rated;
    VLTSocial::ratings([&](auto table) { rated = table.has_value(); });
    EXPECT_TRUE(RunEventsUntil([&] { return rated.has_value(); }, Generous));
    EXPECT_EQ(rated, false);

    endless = Endless();
    Configure([&](VLTConfiguration& c) { c.idp = QString::fromStdString(endless->Url("idp")); });
    std::optional<std::optional<QString>> signedIn;
    VLTAccount::signInEmail("player@example.org", "correct horse", [&](auto message) { signedIn = message; });
    EXPECT_TRUE(RunEventsUntil([&] { return signedIn.has_value(); }, Generous));
    EXPECT_TRUE(signedIn && signedIn->has_value());
    EXPECT_FALSE(VLTAccount::stored());

    // The disk copy of a picture outlives the answer that replaced nothing.
    endless = Endless();
    const QString picture = QString::fromStdString(endless->Url("cover.png"));
    const std::string kept = Png(Qt::red);
    WriteFile(VLTImages::diskPath(picture).toStdString(), kept);
    VLTImages::image(picture, nullptr);
    EXPECT_TRUE(RunEventsUntil([&] { return !VLTImages::loading(picture); }, Generous));
    EXPECT_EQ(endless->Requests().size(), 1u);
    EXPECT_EQ(ReadFile(VLTImages::diskPath(picture).toStdString()), kept);

    // Beside it, a server that answers as it should is still read.
    Configure([&](VLTConfiguration& c) { c.api = hub.apiBase(); });
    rated.reset();
    VLTSocial::ratings([&](auto table) { rated = table.has_value(); });
    EXPECT_TRUE(RunEventsUntil([&] { return rated.has_value(); }, Generous));
    EXPECT_EQ(rated, true);
    (void)harness;
}

void DownloadPassesItsSize(Harness&) {
    HubServer hub;
    // An installed version, and its update from servers that send more than the catalog's size:
    // once without a length, once announcing one that is too large.
    VLTGame game;
    game.gameId = "tower";
    game.title = "Tower";
    const QByteArray installed = "an earlier version of the tower";
    game.sha256 = Sha256Hex(installed);
    WriteFile(VLTLibrary::romPath(game).toStdString(), installed.toStdString());
    ASSERT_TRUE(VLTLibrary::markInstalled(game));
    game.sha256 = Sha256Hex("the next version");
    game.downloadSize = 1 << 20;
    for (const std::string& header : {std::string(), std::string("Content-Length: 4194304\r\n")}) {
        SCOPED_TRACE(header);
        auto endless = Endless(header);
        game.downloadUrl = QString::fromStdString(endless->Url("tower.v32"));
        std::optional<std::optional<QString>> finished;
        VLTDownload download(
            game, [] {}, [&](auto message) { finished = message; });
        download.start();
        EXPECT_TRUE(RunEventsUntil([&] { return finished.has_value(); }, Generous));
        EXPECT_EQ(finished, std::optional<QString>("the server sent more than the game's size"));
        EXPECT_FALSE(QFile::exists(VLTLibrary::partPath(game)));
        EXPECT_EQ(ReadFile(VLTLibrary::romPath(game).toStdString()), installed.toStdString());
    }
    // Beside them, a game the hub serves downloads and installs.
    const HubServer::Answer catalog = hub.request("GET", "/veltrano/catalog.json");
    const auto games = VLTGame::parse(catalog.body, hub.catalogBase());
    ASSERT_TRUE(games && !games->isEmpty());
    std::optional<std::optional<QString>> finished;
    VLTDownload download(
        games->first(), [] {}, [&](auto message) { finished = message; });
    download.start();
    ASSERT_TRUE(RunEventsUntil([&] { return finished.has_value(); }, Generous));
    EXPECT_EQ(*finished, std::nullopt);
    EXPECT_TRUE(VLTLibrary::isInstalled(games->first()));
}

#ifdef VELTRANO_PROGRAM
// The web engine refuses to run as root with its sandbox on, and ends the program when it starts:
// it must start only when a web page is shown, not because a hub address is set. The program runs
// under its own Xvfb against a live hub, takes its picture and quits.
void WebEngineWaitsForAPage(Harness& harness) {
    HubServer hub;
    const std::string shot = harness.Folder.File("catalog.png");
    const std::string base = hub.base().chopped(1).toStdString();
    const std::string command =
        "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb VELTRANO_NO_RELAY=1"
        " VELTRANO_SUPPORT='" +
        harness.Folder.File("program") + "' XDG_CONFIG_HOME='" + harness.Folder.File("config") +
        "' VELTRANO_BASE=" + base + "/veltrano/ VELTRANO_API=" + base +
        "/api/veltrano/ VELTRANO_IDP=" + base + " VELTRANO_DELAY=3 VELTRANO_SHOT='" + shot +
        "' timeout 120 xvfb-run -a -s '-screen 0 1600x1000x24' " + VELTRANO_PROGRAM;
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(QImage(QString::fromStdString(shot)).width() > 0);
}
#endif

struct Attack {
    const char* Name;
    void (*Run)(Harness&);
};

void PrintTo(const Attack& attack, std::ostream* out) {
    *out << attack.Name;
}

const Attack Attacks[] = {
    {"RelayedPhoneFloodsItsPipe", RelayedPhoneFloodsItsPipe},
    {"PhoneStopsReading", PhoneStopsReading},
    {"HeadsNeverEndAndConnectionsCrowd", HeadsNeverEndAndConnectionsCrowd},
    {"DescriptorsRunOut", DescriptorsRunOut},
    {"AnswersNeverEnd", AnswersNeverEnd},
    {"DownloadPassesItsSize", DownloadPassesItsSize},
#ifdef VELTRANO_PROGRAM
    {"WebEngineWaitsForAPage", WebEngineWaitsForAPage},
#endif
};

class HostileClients : public testing::TestWithParam<Attack> {};

TEST_P(HostileClients, LegitimateClientsAreServedAndNothingGrowsOrIsLost) {
    Harness harness;
    {
        PeakMemory memory;
        GetParam().Run(harness);
        EXPECT_LT(memory.Growth(), MemoryBoundKiB);
    }
    EXPECT_TRUE(harness.End());
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileClients, testing::ValuesIn(Attacks),
                         [](const testing::TestParamInfo<Attack>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
