// The application shell end to end: the launch hooks open screens, script navigation and take the
// window's picture; a game from the cached catalog plays between the syncs and returns.
#include <QCryptographicHash>
#include <QFile>

#include "tests/app/app_fixture.h"
#include "tests/screens/golden.h"

namespace {

using namespace app_test;
using testing_support::ReadFile;
using testing_support::WriteFile;

class Shell : public Veltrano {
  protected:
    QImage Shot(const std::string& environment, const std::string& arguments = "") {
        const std::string shot = Folder.File("shot.png");
        EXPECT_EQ(Launch("VELTRANO_SHOT='" + shot + "' " + environment, arguments), 0);
        return QImage(QString::fromStdString(shot));
    }
    // The cartridge as the installed catalog game "square".
    void Install() {
        std::filesystem::create_directories(Folder.Path() / "support" / "roms");
        const std::string rom = ReadFile(Cartridge);
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(rom), QCryptographicHash::Sha256).toHex();
        WriteFile(Folder.File("support/catalog.json"),
                  R"({"games":[{"id":"square","title":"Square","sha256":")" + digest.toStdString() +
                      R"("}]})");
        WriteFile(Folder.File("support/roms/square.v32"), rom);
        WriteFile(Folder.File("support/roms/square.sha"), digest.toStdString());
    }
};

QImage Golden(const char* name) {
    return QImage(QString(SCREENS_GOLDEN_DIR) + "/" + name + ".png");
}

TEST_F(Shell, ScreenHookOpensTheCreditsAndTheShotIsTheWindowContent) {
    const QImage credits = Shot("VELTRANO_SCREEN=credits VELTRANO_DELAY=2 VELTRANO_WINDOW=1024x576");
    EXPECT_TRUE(screens_test::SamePicture(credits, Golden("credits-top"), "app-credits"));
    // The platform's size form works too.
    EXPECT_EQ(Shot("VELTRANO_SCREEN=credits VELTRANO_DELAY=1 VELTRANO_WINDOW='{800, 450}'").size(),
              QSize(800, 450));
}

TEST_F(Shell, AccountScreenShowsTheAccountFilesMode) {
    const std::string hooks =
        "VELTRANO_SCREEN=account VELTRANO_DELAY=2 VELTRANO_WINDOW=1024x576 VELTRANO_ACCOUNT='" +
        Folder.File("account.json") + "'";
    EXPECT_TRUE(
        screens_test::SamePicture(Shot(hooks), Golden("account-signed-out"), "app-account-signed-out"));
    WriteFile(Folder.File("account.json"),
              R"({"profile":{"name":"Ann Example","email":"ann@example.com"},"expires_at":0})");
    // Scripted navigation reaches the screen's form: from Back, left twice moves to Delete account.
    EXPECT_TRUE(screens_test::SamePicture(Shot(hooks + " VELTRANO_NAV=left,left"),
                                          Golden("account-signed-in-delete"), "app-account-signed-in"));
}

TEST_F(Shell, ScriptedNavigationReachesTheScreen) {
    // Two steps down scroll the page by 2 × 140 units; "jump" is ignored.
    const QImage scrolled = Shot("VELTRANO_SCREEN=credits VELTRANO_DELAY=2 VELTRANO_WINDOW=1024x576 "
                                 "VELTRANO_NAV=down,+0.2,jump,down");
    ASSERT_EQ(scrolled.size(), QSize(1024, 576));
    // The page moves, the background stays; below the gradient's top the two match, left of the
    // scroll bar and above the fade that says the page goes on.
    EXPECT_TRUE(screens_test::SamePicture(scrolled.copy(0, 150, 960, 80),
                                          Golden("credits-top").copy(0, 430, 960, 80),
                                          "app-credits-scrolled"));
}

TEST_F(Shell, PlaysAnInstalledCatalogGameAndReturns) {
    Install();
    const std::string inGame = Folder.File("in-game.png");
    const QImage after =
        Shot("VELTRANO_PLAY=square VELTRANO_DELAY=15 VELTRANO_WINDOW=1280x720 VELTRANO_TEST='0 press a; "
             "90 shot " +
             inGame + "; 95 quit'");
    const QImage game(QString::fromStdString(inGame));
    ASSERT_EQ(game.size(), QSize(1280, 720));
    EXPECT_TRUE(IsColor(game.pixel(640, 360), 0, 255, 0));
    // The script ends the game (the picture is taken long after, whatever the machine's load): back
    // on the home screen, with the card beside the catalog's other games.
    ASSERT_EQ(after.size(), QSize(1280, 720));
    EXPECT_FALSE(IsColor(after.pixel(10, 10), 255, 0, 0));
    EXPECT_EQ(ReadFile(Folder.File("support/saves/square.memc")).size(), 1'048'584u);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("support/saves/local/square.memc")));
}

TEST_F(Shell, PlayHookIgnoresGamesThatAreNotInstalled) {
    Install();
    std::filesystem::remove(Folder.File("support/roms/square.sha"));
    const QImage after =
        Shot("VELTRANO_PLAY=square VELTRANO_DELAY=2 VELTRANO_TEST='0 shot " + Folder.File("game.png") + "'");
    EXPECT_FALSE(after.isNull());
    EXPECT_FALSE(std::filesystem::exists(Folder.File("game.png")));
}

TEST_F(Shell, CommandLineGameReturnsToTheHomeScreen) {
    const QImage after =
        Shot("VELTRANO_DELAY=10 VELTRANO_WINDOW=1280x720 VELTRANO_TEST='30 quit'", "'" + Cartridge + "'");
    ASSERT_EQ(after.size(), QSize(1280, 720));
    EXPECT_FALSE(IsColor(after.pixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(std::filesystem::exists(Folder.File("support/saves/local/square.memc")));
}

// `cmake --install` puts everything in place, and the installed program reads its resources from
// <prefix>/share/veltrano rather than from the source tree.
TEST_F(Shell, InstalledProgramFindsItsResources) {
    const std::string prefix = Folder.File("prefix");
    ASSERT_EQ(std::system(
                  ("cmake --install '" VELTRANO_BUILD_DIR "' --prefix '" + prefix + "' > /dev/null").c_str()),
              0);
    for (const char* file :
         {"bin/veltrano", "lib/libretro/veltrano_libretro.so", "share/applications/veltrano.desktop",
          "share/icons/hicolor/256x256/apps/veltrano.png", "share/veltrano/phonepad/pad.html",
          "share/veltrano/licenses/01-qt.txt"})
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;

    // The installed credits say something else than the source tree's: the picture must follow.
    const std::string sections = prefix + "/share/veltrano/credits/sections.txt";
    std::string text = ReadFile(sections);
    text.replace(text.find("# Veltrano"), 10, "# Installed");
    WriteFile(sections, text);
    const std::string shot = Folder.File("installed.png");
    const std::string command =
        "env ASAN_OPTIONS=detect_leaks=0 VELTRANO_SUPPORT='" + Folder.File("support") +
        "' XDG_CONFIG_HOME='" + Folder.File("config") +
        "' SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb VELTRANO_SCREEN=credits VELTRANO_DELAY=2 "
        "VELTRANO_WINDOW=1024x576 VELTRANO_SHOT='" +
        shot + "' timeout 60 xvfb-run -a '" + prefix + "/bin/veltrano'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage installed(QString::fromStdString(shot));
    ASSERT_EQ(installed.size(), QSize(1024, 576));
    // The logo and version line are the same; the first section's title is not.
    EXPECT_TRUE(screens_test::SamePicture(installed.copy(0, 0, 1024, 120),
                                          Golden("credits-top").copy(0, 0, 1024, 120),
                                          "installed-credits-header"));
    EXPECT_FALSE(screens_test::SamePicture(installed.copy(0, 120, 1024, 60),
                                           Golden("credits-top").copy(0, 120, 1024, 60),
                                           "installed-credits-title"));
}

} // namespace
