// The test switches other tests rely on: each one, and the request log.
#include "tests/server/hub_test.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace hub_test;

namespace {

// Takes the second dot-separated part of the token, decodes it as base64url and parses it as JSON;
// the signature is not checked.
QJsonObject claimsOf(const QString& token) {
    return json(QByteArray::fromBase64(token.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding));
}

} // namespace

// "times": 1 spends the switch on one request, so the second one gets the real 200.
TEST(HubTestSwitches, AStatusBodyAndHeadersReplaceTheAnswerForAsManyTimesAsAsked) {
    HubServer hub;
    hub.setFault("GET /api/veltrano/games", {{"status", 500},
                                             {"body", QJsonObject{{"error", "down for repairs"}}},
                                             {"headers", QJsonObject{{"X-Why", "test"}}},
                                             {"times", 1}});
    const HubServer::Answer faulty = hub.request("GET", "/api/veltrano/games");
    EXPECT_EQ(faulty.status, 500);
    EXPECT_EQ(json(faulty.body).value("error").toString(), "down for repairs");
    EXPECT_EQ(headerOf(faulty, "X-Why"), "test");
    EXPECT_EQ(hub.request("GET", "/api/veltrano/games").status, 200);

    // Headers alone are added to the real answer; a final "*" covers every path below.
    hub.setFault("/veltrano/*", {{"headers", QJsonObject{{"X-Extra", "yes"}}}});
    // With headers alone the real catalog comes through with the extra header added.
    const HubServer::Answer real = hub.request("GET", "/veltrano/catalog.json");
    EXPECT_EQ(real.status, 200);
    EXPECT_EQ(headerOf(real, "X-Extra"), "yes");
    EXPECT_TRUE(json(real.body).contains("games"));
    hub.clearFaults();
    EXPECT_TRUE(headerOf(hub.request("GET", "/veltrano/catalog.json"), "X-Extra").isEmpty());
}

TEST(HubTestSwitches, ADroppedConnectionAndADelayAreSeenByARealClient) {
    HubServer hub;
    QNetworkAccessManager network;
    // Runs a local event loop until the reply finishes; deleteLater waits for the event loop, so
    // reading the error afterwards is still valid. The transfer time-out aborts a reply that
    // receives nothing for timeoutMs.
    auto fetch = [&](int timeoutMs) {
        QNetworkRequest request(QUrl(hub.catalogBase() + "catalog.json"));
        request.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return reply->error();
    };
    // Qt retries a GET once on a closed connection, so the switch stays until it is cleared.
    hub.setFault("/veltrano/catalog.json", {{"drop", true}});
    EXPECT_EQ(fetch(5000), QNetworkReply::RemoteHostClosedError);
    hub.clearFaults();
    EXPECT_EQ(fetch(5000), QNetworkReply::NoError);
    // The hub waits 3000 ms while the client gives up after 500 ms of silence.
    hub.setFault("/veltrano/catalog.json", {{"delay", 3000}, {"times", 1}});
    EXPECT_EQ(fetch(500), QNetworkReply::OperationCanceledError); // the client's idle time-out
}

TEST(HubTestSwitches, TokenAnswersCanCarryAnotherIssuerOrAudienceOrNoRefreshToken) {
    HubServer hub;
    ASSERT_TRUE(hub.signUp("ada@example.org", "correct horse"));
    // The switch rewrites the issuer and audience claims and leaves the refresh token out, while
    // the access token stays.
    hub.setFault("/oauth/token", {{"iss", "https://impostor.example/"},
                                  {"aud", QJsonArray{"someone", "else"}},
                                  {"noRefreshToken", true}});
    const QJsonObject answer = hub.signIn("ada@example.org", "correct horse");
    const QJsonObject claims = claimsOf(answer.value("id_token").toString());
    EXPECT_EQ(claims.value("iss").toString(), "https://impostor.example/");
    EXPECT_EQ(claims.value("aud").toArray(), QJsonArray({"someone", "else"}));
    EXPECT_FALSE(answer.contains("refresh_token"));
    EXPECT_FALSE(answer.value("access_token").toString().isEmpty());
}

TEST(HubTestSwitches, TheRequestLogShowsWhatEachRequestCarried) {
    HubServer hub;
    // The log keeps the path and the query apart and records a header only when the request
    // carried it.
    hub.request("GET", "/api/veltrano/games?x=1");
    hub.request("GET", "/api/veltrano/games", {}, bearer("abc"));
    const QJsonArray log = hub.requests();
    ASSERT_EQ(log.size(), 2);
    const QJsonObject first = log[0].toObject();
    EXPECT_EQ(first.value("method").toString(), "GET");
    EXPECT_EQ(first.value("path").toString(), "/api/veltrano/games");
    EXPECT_EQ(first.value("query").toString(), "x=1");
    // Header names are recorded in lower case.
    EXPECT_FALSE(first.value("headers").toObject().contains("authorization"));
    EXPECT_EQ(log[1].toObject().value("headers").toObject().value("authorization").toString(), "Bearer abc");
    hub.clearRequests();
    EXPECT_TRUE(hub.requests().isEmpty());
}

TEST(HubTestSwitches, AreOffUnlessAskedFor) {
    // Without --test-faults the control paths do not exist. The fixture always asks, so this hub
    // is started by hand.
    testing_support::TemporaryFolder data;
    QProcess process;
    // Port 0 lets the system choose; the hub prints its base address as its first line of output,
    // read below.
    process.start(VELTRANO_HUB_PATH, {"--listen", "127.0.0.1:0", "--site", VELTRANO_DEMO_SITE, "--data",
                                      QString::fromStdString(data.Path().string())});
    ASSERT_TRUE(process.waitForReadyRead(30'000));
    const QUrl base(QString::fromUtf8(process.readLine().trimmed()));
    QNetworkAccessManager network;
    // Resolving an absolute path replaces any path the base had.
    QNetworkRequest request(base.resolved(QUrl("/_hub/requests")));
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    // Deleted at once, since no event loop runs after this to carry out deleteLater.
    delete reply;
    // terminate sends SIGTERM; waitForFinished then waits for the hub to exit.
    process.terminate();
    process.waitForFinished();
}
