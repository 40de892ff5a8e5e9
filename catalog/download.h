// One game's download: fetches the catalog file over HTTP, resumes from the partial file an
// earlier attempt left, checks the result against the catalog digest on a worker thread and
// installs it into the library. Used once: started once, finished at most once.
//
// Both callbacks run on the main thread. `progress` asks the screen to redraw (it then reads
// done(), total() and checking()); it is called for the first block of data and then at most once
// every 150 ms, and when checking starts. `finished` is called once, with nothing when the game is
// installed or with a message for the user, and never after cancel().
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "catalog/game.h"

class VLTDownload : public QObject {
  public:
    using Progress = std::function<void()>;
    using Finished = std::function<void(std::optional<QString> message)>;

    // The transfer fails when no data arrives for this long.
    static constexpr std::chrono::milliseconds DefaultIdleTimeout{30000};

    VLTDownload(const VLTGame& game, Progress progress, Finished finished,
                std::chrono::milliseconds idleTimeout = DefaultIdleTimeout);
    ~VLTDownload() override;
    VLTDownload(const VLTDownload&) = delete;
    VLTDownload& operator=(const VLTDownload&) = delete;

    // Blocks until every check started so far has ended, installing or not; for callers that
    // must know nothing still writes into the library (before removing it, or at exit).
    static void waitForChecks();

    void start();
    // Stops the transfer and keeps the partial file for the next attempt. A check already running
    // completes (the game may still be installed) but is not reported.
    void cancel();

    const VLTGame& game() const { return Game; }
    qint64 done() const { return Done; }   // bytes in the partial file
    qint64 total() const { return Total; } // the catalog's download size
    bool checking() const { return Checking; }

  private:
    void Request(qint64 resumeFrom);
    bool AcceptResponse();
    void ReceiveData();
    void TransferEnded();
    void EndTransfer();
    qint64 Limit() const;
    void Overflow();
    void Verify();
    void Finish(std::optional<QString> message);

    const VLTGame Game;
    const std::chrono::milliseconds IdleTimeout;
    Progress ProgressCallback;
    Finished FinishedCallback;
    qint64 Done = 0;
    const qint64 Total;
    bool Checking = false;
    bool Cancelled = false;
    bool Responded = false; // the status of the answer has been looked at
    qint64 BodyEnd = -1;    // where the partial file ends when the answer is complete; -1: unknown
    // Weak: a session still open when the application goes is deleted with the requests in it.
    QPointer<QNetworkAccessManager> Session;
    QPointer<QNetworkReply> Reply;
    QFile Out;
    QByteArray Block; // what the reply hands over is copied here on its way to the file
    std::optional<QElapsedTimer> LastReport;
};
