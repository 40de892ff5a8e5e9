// Game downloads that do not run to their end: a connection dropped mid-body, a server that goes
// silent, and the user cancelling; each leaves a partial file that the next download continues
// from the real web server. Also how often a slow transfer reports progress.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "catalog/library.h"
#include "tests/catalog/download_fixture.h"
#include "tests/catalog/event_loop.h"
#include "tests/catalog/qt_print.h"
#include "tests/support/fault_server.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

class DownloadFaultTest : public DownloadTest {
  protected:
    // The game served by a fault server that sends the head of a full answer and the cartridge's
    // first `sent` bytes, in `pieces` equal pieces `pause` apart.
    std::unique_ptr<FaultServer> ServeFirstBytes(size_t sent, size_t pieces, std::chrono::milliseconds pause,
                                                 FaultServer::Ending ending) {
        std::vector<std::string> answer{ResponseHead("200 OK", Cartridge.size())};
        const auto offset = [&](size_t piece) { return piece * sent / pieces; };
        for (size_t piece = 0; piece < pieces; ++piece)
            answer.push_back(Cartridge.substr(offset(piece), offset(piece + 1) - offset(piece)));
        return std::make_unique<FaultServer>(answer, pause, ending);
    }

    VLTGame GameFrom(const FaultServer& server) const {
        return GameAt(server.Url("cart.v32"), false, Cartridge, static_cast<qint64>(Cartridge.size()));
    }

    // The game from nginx now: it must continue the partial file with a range request.
    void ExpectResumedFrom(size_t held) {
        Serve();
        const VLTGame game = BareGame();
        ASSERT_EQ(Part(game), Contents(Cartridge.substr(0, held)));
        const Outcome outcome = Download(game);
        EXPECT_EQ(outcome.message, std::nullopt);
        EXPECT_EQ(Requests(),
                  std::vector<std::string>{"GET /cart.v32 206 bytes=" + std::to_string(held) + "-"});
        EXPECT_EQ(Rom(game), Contents(Cartridge));
    }
};

TEST_F(DownloadFaultTest, ConnectionDroppedMidBodyKeepsWhatArrivedAndTheNextDownloadResumes) {
    const auto server = ServeFirstBytes(300000, 1, 0ms, FaultServer::Ending::Close);
    const VLTGame game = GameFrom(*server);
    const Outcome outcome = Download(game);
    EXPECT_EQ(outcome.finishCount, 1);
    // Qt's own description of the failure, not one of the download's messages.
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(*outcome.message, "Connection closed");
    EXPECT_EQ(Rom(game), "(none)");
    ExpectResumedFrom(300000);
}

TEST_F(DownloadFaultTest, SilentServerTimesOutKeepingWhatArrived) {
    const auto server = ServeFirstBytes(50000, 1, 0ms, FaultServer::Ending::Silence);
    const VLTGame game = GameFrom(*server);
    const Outcome outcome = Download(game, 300ms);
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(*outcome.message, "the request timed out");
    ExpectResumedFrom(50000);
}

TEST_F(DownloadFaultTest, TimeOutCountsIdleTimeNotTheWholeTransfer) {
    // Twelve pieces 100 ms apart: over a second in all, never half a second without data.
    const auto server = ServeFirstBytes(Cartridge.size(), 12, 100ms, FaultServer::Ending::Close);
    const VLTGame game = GameFrom(*server);
    const Outcome outcome = Download(game, 500ms);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Rom(game), Contents(Cartridge));
}

TEST_F(DownloadFaultTest, ProgressReportsTheFirstBlockAndThenAtMostEvery150Milliseconds) {
    const auto server = ServeFirstBytes(Cartridge.size(), 40, 15ms, FaultServer::Ending::Close);
    const VLTGame game = GameFrom(*server);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = Download(game);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(outcome.message, std::nullopt);
    ASSERT_FALSE(outcome.reports.empty());
    // The first data is reported while the transfer still runs. How many pieces it holds depends
    // on when this thread is scheduled: on a loaded machine two can arrive before it reads.
    EXPECT_GT(outcome.reports.front().done, 0);
    EXPECT_LT(outcome.reports.front().done, static_cast<qint64>(Cartridge.size() - Cartridge.size() / 40));
    const size_t transferReports = outcome.reports.size() - 1; // the last one announces the check
    EXPECT_LE(transferReports, static_cast<size_t>(1 + elapsed / 150));
    EXPECT_TRUE(outcome.reports.back().checking);
}

TEST_F(DownloadFaultTest, CancelStopsReportingAndKeepsThePartialFileForTheNextDownload) {
    const auto server = ServeFirstBytes(200000, 1, 0ms, FaultServer::Ending::Silence);
    const VLTGame game = GameFrom(*server);
    int calls = 0;
    VLTDownload download(
        game, [&] { ++calls; }, [&](std::optional<QString>) { ++calls; });
    download.start();
    ASSERT_TRUE(RunEventsUntil([&] { return download.done() == 200000; }));
    download.cancel();
    const int callsAtCancel = calls;
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(calls, callsAtCancel);
    ExpectResumedFrom(200000);
}

TEST_F(DownloadFaultTest, CancelDuringTheCheckStaysSilentWhileTheGameIsStillInstalled) {
    Serve();
    const VLTGame game = BareGame();
    WritePart(game, Cartridge); // complete: the check starts inside start()
    bool finished = false;
    VLTDownload download(
        game, [] {}, [&](std::optional<QString>) { finished = true; });
    download.start();
    ASSERT_TRUE(download.checking());
    download.cancel();
    VLTDownload::waitForChecks();
    RunEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(VLTLibrary::isInstalled(game));
}

} // namespace
} // namespace testing_support
