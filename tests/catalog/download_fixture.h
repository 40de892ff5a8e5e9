// Downloads against a real web server: nginx on loopback serves a cartridge of random bytes and a
// package that Info-ZIP made around a smaller cartridge; the support folder is a fresh temporary
// folder. Expected digests come from QCryptographicHash, independently of the download's own.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/download.h"
#include "catalog/game.h"
#include "catalog/library.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

class DownloadTest : public testing::Test {
  protected:
    struct Report {
        qint64 done;
        bool checking;
    };
    struct Outcome {
        int finishCount = 0;
        std::optional<QString> message;
        std::vector<Report> reports; // one per progress call
    };

    DownloadTest();
    ~DownloadTest() override;

    // Starts nginx over the served folder, with extra server directives.
    void Serve(const std::string& directives = "");
    // Served at "cart.v32" and "package.zip"; the package's cartridge is `InnerCartridge`.
    VLTGame BareGame() const;
    VLTGame ZippedGame() const;
    VLTGame GameAt(const std::string& url, bool zipped, const std::string& cartridge,
                   qint64 downloadSize) const;

    // Runs one download until it finishes (or 20 s pass). `onProgress` sees every progress call.
    Outcome Download(const VLTGame& game,
                     std::chrono::milliseconds idleTimeout = VLTDownload::DefaultIdleTimeout,
                     const std::function<void(const VLTDownload&)>& onProgress = {});

    // The size and start of the digest of some bytes: short enough for a failure message.
    static std::string Contents(const std::string& bytes);
    // Contents of a file, of the game's partial download and of its cartridge; "(none)" when the
    // file does not exist.
    static std::string FileContents(const QString& path);
    static std::string Part(const VLTGame& game) { return FileContents(VLTLibrary::partPath(game)); }
    static std::string Rom(const VLTGame& game) { return FileContents(VLTLibrary::romPath(game)); }
    static void WritePart(const VLTGame& game, const std::string& bytes);
    // The requests nginx answered: "<method> <uri> <status> <range header or ->".
    std::vector<std::string> Requests() const { return Server->Requests(); }

    static QString Sha256(const std::string& bytes);
    static std::string RandomBytes(size_t count, unsigned seed);

    TemporaryFolder Support;
    TemporaryFolder Site;
    const std::string Cartridge;
    const std::string InnerCartridge;
    std::string Package;
    std::unique_ptr<NginxServer> Server;
};

} // namespace testing_support
