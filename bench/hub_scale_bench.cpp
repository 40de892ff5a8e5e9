// The hub past one machine, measured with wrk (Debian's HTTP load tool) on loopback, side by side:
// one hub on SQLite without a proxy, and one and two hubs on PostgreSQL behind nginx configured by
// the deployment example (deploy/). Ratings (no account) and a signed-in card GET; sign-ins,
// which Argon2id bounds; and the relay with many rooms of a computer and four phones through nginx.
// Counters: requests per second and latency percentiles as wrk reports them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrlQuery>
#include <memory>

#include "bench/bench_application.h"
#include "tests/scale/hub_farm.h"

namespace {

using scale_test::HubFarm;
using testing_support::HubServer;

constexpr int Connections = 32;
constexpr int Seconds = 8;

// The setups side by side: 0 one hub on SQLite, direct; 1 or 2 hubs on PostgreSQL behind nginx.
struct Setup {
    explicit Setup(int hubs) {
        EnsureApplication();
        if (hubs == 0) {
            HubServer::useDatabase(HubServer::Database::SQLite);
            Direct = std::make_unique<HubServer>();
            Port = Direct->port();
        } else {
            HubServer::useDatabase(HubServer::Database::PostgreSQL);
            Farm = std::make_unique<HubFarm>(hubs);
            Port = Farm->proxyPort();
        }
    }
    HubServer& anyHub() { return Direct ? *Direct : Farm->hub(0); }
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(Port).arg(path); }

    std::unique_ptr<HubServer> Direct;
    std::unique_ptr<HubFarm> Farm;
    quint16 Port = 0;
};

double milliseconds(const QString& value) {
    const QRegularExpressionMatch match = QRegularExpression("([0-9.]+)(us|ms|s)").match(value);
    const double number = match.captured(1).toDouble();
    return match.captured(2) == "us" ? number / 1000 : match.captured(2) == "s" ? number * 1000 : number;
}

// Runs wrk once and reports its figures; `script` is Lua for requests wrk cannot describe alone.
void wrk(benchmark::State& state, const QString& url, const QStringList& headers,
         const QByteArray& script = {}) {
    QStringList arguments{"-t2",      "-c", QString::number(Connections), "-d", QString("%1s").arg(Seconds),
                          "--latency"};
    for (const QString& header : headers)
        arguments << "-H" << header;
    QTemporaryFile lua;
    if (!script.isEmpty()) {
        lua.open();
        lua.write(script);
        lua.flush();
        arguments << "-s" << lua.fileName();
    }
    QString output;
    for (auto _ : state) {
        QProcess tool;
        tool.start("wrk", arguments << url);
        tool.waitForFinished(120'000);
        output = QString::fromUtf8(tool.readAllStandardOutput());
    }
    const auto figure = [&](const QString& pattern) {
        return QRegularExpression(pattern).match(output).captured(1);
    };
    if (figure("Requests/sec:\\s+([0-9.]+)").isEmpty()) {
        state.SkipWithError(("wrk failed: " + output).toStdString().c_str());
        return;
    }
    state.counters["req_per_s"] = figure("Requests/sec:\\s+([0-9.]+)").toDouble();
    state.counters["p50_ms"] = milliseconds(figure("50%\\s+(\\S+)"));
    state.counters["p99_ms"] = milliseconds(figure("99%\\s+(\\S+)"));
    const QString errors = figure("Non-2xx or 3xx responses: (\\d+)");
    state.counters["non_2xx"] = errors.toDouble();
}

QString signedIn(HubServer& hub, const QString& email) {
    hub.signUp(email, "correct horse");
    return hub.signIn(email, "correct horse").value("access_token").toString();
}

void HubScaleRatings(benchmark::State& state) {
    Setup setup(int(state.range(0)));
    wrk(state, setup.url("/api/veltrano/games"), {});
}
BENCHMARK(HubScaleRatings)->ArgName("hubs")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

void HubScaleSignedInCard(benchmark::State& state) {
    Setup setup(int(state.range(0)));
    const QString token = signedIn(setup.anyHub(), "ada@example.org");
    QByteArray bytes(1'048'584, 0);
    bytes.replace(0, 8, "V32-MEMC");
    QProcess gzip;
    gzip.start("gzip", {"-6", "-c", "-n"});
    gzip.write(bytes);
    gzip.closeWriteChannel();
    gzip.waitForFinished();
    setup.anyHub().request(
        "PUT", "/api/veltrano/cards/star-catcher", gzip.readAllStandardOutput(),
        {{"Authorization", "Bearer " + token.toLatin1()},
         {"X-Card-Sha", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()},
         {"X-Card-Updated", "2026-12-16T11:46:19.250Z"}});
    wrk(state, setup.url("/api/veltrano/cards/star-catcher"), {"Authorization: Bearer " + token});
}
BENCHMARK(HubScaleSignedInCard)
    ->ArgName("hubs")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Every request checks a password with Argon2id (libsodium's interactive limits, 64 MiB each) on
// the hub's pool of two threads: the hash, not the hub, sets the pace.
void HubScaleSignIns(benchmark::State& state) {
    Setup setup(int(state.range(0)));
    setup.anyHub().signUp("ada@example.org", "correct horse");
    QUrlQuery form;
    for (const auto& [name, value] :
         QList<QPair<QString, QString>>{{"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
                                        {"client_id", "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a"},
                                        {"realm", "Username-Password-Authentication"},
                                        {"username", "ada@example.org"},
                                        {"password", "correct horse"}})
        form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    wrk(state, setup.url("/oauth/token"), {},
        "wrk.method = \"POST\"\nwrk.headers[\"Content-Type\"] = \"application/x-www-form-urlencoded\"\n"
        "wrk.body = \"" +
            form.query(QUrl::FullyEncoded).toLatin1() + "\"\n");
}
BENCHMARK(HubScaleSignIns)->ArgName("hubs")->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
