// The program as installed and launched from a desktop menu: with no catalog address it starts
// its own hub (the demo catalog, a port kept between runs, stopped on quit); a second launch hands
// its cartridge to the first; a cartridge the console refuses says why in the window and ends
// the program with status 1.
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <future>
#include <sys/wait.h>
#include <thread>

#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;
using testing_support::ReadFile;
using testing_support::WriteFile;

class InstalledMode : public Veltrano {
  protected:
    int Shot(const std::string& environment, const std::string& arguments = "") {
        const int status =
            Launch("VELTRANO_WINDOW=1024x576 VELTRANO_SHOT='" + Folder.File("shot.png") + "' " + environment,
                   arguments);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    quint16 HubPort() {
        return static_cast<quint16>(std::stoi(ReadFile(Folder.File("support/hub/local-port"))));
    }
};

bool Listening(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

TEST_F(InstalledMode, StartsItsOwnHubOnTheSamePortEachRunAndStopsItOnQuit) {
    BuiltInHub = true;
    ASSERT_EQ(Shot("VELTRANO_DELAY=5"), 0);
    // The demo catalog came from the hub and is cached for offline starts.
    EXPECT_NE(ReadFile(Folder.File("support/catalog.json")).find("\"star-catcher\""), std::string::npos);
    const quint16 port = HubPort();
    EXPECT_FALSE(Listening(port)) << "the hub outlived the program";

    std::filesystem::remove(Folder.File("support/catalog.json"));
    ASSERT_EQ(Shot("VELTRANO_DELAY=5"), 0);
    EXPECT_EQ(HubPort(), port);
    EXPECT_NE(ReadFile(Folder.File("support/catalog.json")).find("\"star-catcher\""), std::string::npos);

    // Something else took the port meanwhile: another one is found and kept.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, port));
    std::filesystem::remove(Folder.File("support/catalog.json"));
    ASSERT_EQ(Shot("VELTRANO_DELAY=5"), 0);
    EXPECT_NE(HubPort(), port);
    EXPECT_NE(ReadFile(Folder.File("support/catalog.json")).find("\"star-catcher\""), std::string::npos);
}

// The "Catalog server" sheet answers to a pad: from a community's hub that does not answer, down
// to the buttons, right to "Use the built-in server", select; the demo catalog then comes from
// the program's own hub and the choice is forgotten.
TEST_F(InstalledMode, APadTakesTheCatalogBackToTheBuiltInServer) {
    BuiltInHub = true;
    const std::string settings = Folder.File("config/Veltrano/Veltrano.conf");
    std::filesystem::create_directories(Folder.File("config/Veltrano"));
    WriteFile(settings, "[online]\ncatalogServer=http://127.0.0.1:9/\n");
    ASSERT_EQ(Shot("VELTRANO_DELAY=8 VELTRANO_SCREEN=server VELTRANO_NAV='down,right,ok'"), 0);
    EXPECT_EQ(ReadFile(settings).find("catalogServer"), std::string::npos);
    EXPECT_NE(ReadFile(Folder.File("support/catalog.json")).find("\"star-catcher\""), std::string::npos);
}

TEST_F(InstalledMode, SecondLaunchHandsItsCartridgeToTheFirstWindow) {
    const std::string inGame = Folder.File("in-game.png");
    // The first program waits on the catalog; the script only runs once the handed game plays.
    auto first = std::async(std::launch::async, [&] {
        return Launch("VELTRANO_DELAY=60 VELTRANO_WINDOW=1280x720 VELTRANO_SHOT='" + Folder.File("shot.png") +
                      "' VELTRANO_TEST='90 shot " + inGame + "; 91 exit'");
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(Folder.File("support/veltrano.lock")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(Folder.File("support/veltrano.lock")));

    // The second leaves at once, with success, and opens no window of its own.
    const int second = Launch("", "'" + Cartridge + "'");
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0);
    ASSERT_EQ(first.wait_for(std::chrono::seconds(90)), std::future_status::ready);
    first.get();
    const QImage game(QString::fromStdString(inGame));
    ASSERT_EQ(game.size(), QSize(1280, 720));
    EXPECT_TRUE(IsColor(game.pixel(640, 360), 0, 255, 0));
}

TEST_F(InstalledMode, RefusedCartridgeSaysWhyAndEndsWithStatusOne) {
    const std::string rom = ReadFile(Cartridge);
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"empty.v32", ""},
        {"noise.v32", std::string(4096, '\x5a')},
        {"half.v32", rom.substr(0, rom.size() / 2)},
        {"notes.zip", "This is a text file, not a package.\n"},
    };
    for (const auto& c : cases) {
        const std::string path = Folder.File(c.Name);
        WriteFile(path, c.Bytes);
        EXPECT_EQ(Shot("VELTRANO_DELAY=3", "'" + path + "'"), 1) << c.Name;
        const QImage shot(QString::fromStdString(Folder.File("shot.png")));
        ASSERT_EQ(shot.size(), QSize(1024, 576)) << c.Name;
        // The window shows the reason in white on black, not the console's own screen.
        int white = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                white += IsColor(shot.pixel(x, y), 255, 255, 255);
        EXPECT_GT(white, 50) << c.Name;
        EXPECT_TRUE(IsColor(shot.pixel(5, 5), 0, 0, 0)) << c.Name;
        std::filesystem::copy_file(Folder.File("shot.png"), Folder.File(std::string(c.Name) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
