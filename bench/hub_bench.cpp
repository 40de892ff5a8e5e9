// veltrano-hub under load, started as a process on loopback as a community would run it:
// ratings requests from 64 clients at once, one client's latency beside 1,000 idle connections
// and a slow-head attacker, the relay's phone -> host -> phone round trip, and a 512 MiB download
// from the hub beside nginx serving the same file (curl fetching both).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QWebSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bench/bench_application.h"
#include "contract/relay.h"
#include "tests/support/hub_server.h"
#include "tests/support/nginx_server.h"

namespace {

using testing_support::HubServer;

// One keep-alive connection making GET requests and reading whole answers.
class Client {
  public:
    // From `source`, a loopback address (the hub counts connections per address).
    explicit Client(quint16 port, const char* source = "127.0.0.1")
        : Socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Connected = ::bind(Socket, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                    ::connect(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    int descriptor() const { return Socket; }
    ~Client() { ::close(Socket); }

    // False when the answer was not a 200.
    bool get(const QByteArray& request) {
        if (!Connected ||
            ::send(Socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return false;
        QByteArray received;
        char buffer[16384];
        for (;;) {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0) {
                const qsizetype at = received.indexOf("Content-Length: ");
                const qsizetype length =
                    received.mid(at + 16, received.indexOf("\r\n", at) - at - 16).toLongLong();
                if (received.size() >= end + 4 + length) return received.startsWith("HTTP/1.1 200");
            }
            const ssize_t got = ::recv(Socket, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            received.append(buffer, got);
        }
    }

    // The peer closed the connection (nothing else is ever sent to these clients).
    bool closedByPeer() const {
        char byte;
        const ssize_t got = ::recv(Socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN);
    }

  private:
    int Socket;
    bool Connected = false;
};

void HubRatings64Clients(benchmark::State& state) {
    EnsureApplication();
    HubServer hub;
    hub.signUp("bench@example.org", "correct horse");
    const QByteArray token =
        hub.signIn("bench@example.org", "correct horse").value("access_token").toString().toLatin1();
    const QByteArray request =
        "GET /api/veltrano/games HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
    constexpr int Clients = 64;
    constexpr int PerClient = 200;
    std::atomic<int> failures = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < Clients; ++c)
            threads.emplace_back([&] {
                Client client(hub.port());
                for (int i = 0; i < PerClient; ++i)
                    if (!client.get(request)) ++failures;
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * Clients * PerClient);
    state.counters["failures"] = failures.load();
}
BENCHMARK(HubRatings64Clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One keep-alive client's ratings requests, quiet (argument 0) and then (argument 1) beside 1,000
// idle connections from 16 other addresses and an attacker on one more that keeps 60 connections
// sending a request head a byte at a time (opened again when the hub closes them at the deadline). The
// figures to compare are the p99 counters of the two runs.
void HubLatencyBesideIdleAndSlowHeads(benchmark::State& state) {
    EnsureApplication();
    HubServer hub;
    const QByteArray request = "GET /api/veltrano/games HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<Client>> idle;
    std::atomic<bool> attacking = state.range(0) == 1;
    std::thread attacker;
    if (attacking) {
        for (int i = 0; i < 1000; ++i)
            idle.push_back(
                std::make_unique<Client>(hub.port(), ("127.0.1." + std::to_string(1 + i / 63)).c_str()));
        attacker = std::thread([&] {
            std::vector<std::unique_ptr<Client>> slow;
            const char head[] = "GET /api/veltrano/games HTTP/1.1\r\nHost: x\r\n";
            size_t at = 0;
            while (attacking) {
                // Connections the hub closed at their deadline are opened again.
                slow.erase(std::remove_if(slow.begin(), slow.end(),
                                          [](const auto& client) { return client->closedByPeer(); }),
                           slow.end());
                while (slow.size() < 60)
                    slow.push_back(std::make_unique<Client>(hub.port(), "127.0.2.1"));
                for (const auto& client : slow)
                    ::send(client->descriptor(), head + at % (sizeof head - 1), 1,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
                ++at;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    Client client(hub.port());
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!client.get(request)) {
            state.SkipWithError("the client was not served");
            break;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    attacking = false;
    if (attacker.joinable()) attacker.join();
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(HubLatencyBesideIdleAndSlowHeads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The host sends every phone text straight back to the phone, as the pad server's answers go.
void HubRelayRoundTrip(benchmark::State& state) {
    EnsureApplication();
    HubServer hub;
    const QByteArray key = "benchkey23";
    const QString room = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    QWebSocket host, phone;
    QObject::connect(&host, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains("d")) host.sendTextMessage(text);
    });
    int answers = 0;
    QObject::connect(&phone, &QWebSocket::textMessageReceived, [&] { ++answers; });
    auto waitFor = [](const std::function<bool()>& done) {
        QDeadlineTimer deadline(10'000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return done();
    };
    QNetworkRequest hostRequest(QUrl(hub.relayHost() + room));
    hostRequest.setRawHeader(contract::RelayKeyHeader, key); // the room's computer proves the key
    host.open(hostRequest);
    waitFor([&] { return host.state() == QAbstractSocket::ConnectedState; });
    phone.open(QUrl(hub.relayPhone() + room));
    waitFor([&] { return phone.state() == QAbstractSocket::ConnectedState; });
    std::vector<double> micros;
    for (auto _ : state) {
        const int before = answers;
        const auto start = std::chrono::steady_clock::now();
        phone.sendTextMessage(R"({"t":"b","b":256})");
        if (!waitFor([&] { return answers > before; })) {
            state.SkipWithError("no answer through the relay");
            return;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(HubRelayRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(5000);

constexpr qint64 DownloadSize = qint64{512} << 20;

// A 512 MiB file of zeros (sparse: both servers read it from the page cache alike).
const testing_support::TemporaryFolder& DownloadSite() {
    static const auto site = [] {
        auto folder = std::make_unique<testing_support::TemporaryFolder>();
        testing_support::WriteFile(folder->File("game.zip"), "");
        std::filesystem::resize_file(folder->File("game.zip"), DownloadSize);
        return folder;
    }();
    return *site;
}

void Curl(benchmark::State& state, const QString& url) {
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", {"-s", "-f", "-o", "/dev/null", url});
        if (!curl.waitForFinished(120'000) || curl.exitCode() != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * DownloadSize);
}

void HubDownload512MiB(benchmark::State& state) {
    EnsureApplication();
    HubServer hub(QString::fromStdString(DownloadSite().Path().string()));
    Curl(state, hub.catalogBase() + "game.zip");
}
BENCHMARK(HubDownload512MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void NginxDownload512MiB(benchmark::State& state) {
    testing_support::NginxServer nginx(DownloadSite().Path().string());
    Curl(state, QString::fromStdString(nginx.Url("game.zip")));
}
BENCHMARK(NginxDownload512MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
