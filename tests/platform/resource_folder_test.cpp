#include "platform/resource_folder.h"

#include <QFileInfo>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace {

using testing_support::TemporaryFolder;

// Makes `folder` look like installed data: the phone page is what marks it.
QString Install(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "phonepad");
    testing_support::WriteFile((folder / "phonepad/pad.html").string(), "<html></html>");
    return QString::fromStdString(folder.string());
}

bool IsSourceTree(const QString& folder) {
    return folder.endsWith("/resources") && QFileInfo::exists(folder + "/phonepad/pad.html");
}

// Installed layouts, each with what the program must find, under a private XDG data path.
TEST(ResourceFolder, FindsTheDataWhereAnInstallPutsIt) {
    TemporaryFolder prefix;
    TemporaryFolder dataDirs;
    TemporaryFolder home;
    qputenv("XDG_DATA_HOME", home.Path().c_str());
    qputenv("XDG_DATA_DIRS", dataDirs.Path().c_str());
    const QString root = QString::fromStdString(prefix.Path().string());
    // The program's own folders exist, as they do for a running program.
    std::filesystem::create_directories(prefix.Path() / "bin");
    std::filesystem::create_directories(prefix.Path() / "games/x");

    // Nothing installed anywhere: the source tree.
    EXPECT_TRUE(IsSourceTree(veltrano::platform::ResourceFolderFor(root + "/bin")));

    // A program in a prefix's bin/ with its share/ beside.
    const QString beside = Install(prefix.Path() / "share/veltrano");
    EXPECT_EQ(veltrano::platform::ResourceFolderFor(root + "/bin"), beside);

    // A program elsewhere (like /usr/games): the XDG data directories, the user's own first.
    const QString system = Install(dataDirs.Path() / "veltrano");
    EXPECT_EQ(veltrano::platform::ResourceFolderFor(root + "/games/x"), system);
    const QString user = Install(home.Path() / "veltrano");
    EXPECT_EQ(veltrano::platform::ResourceFolderFor(root + "/games/x"), user);

    // A folder without the phone page is not an install (the support folder is "Veltrano").
    std::filesystem::remove_all(home.Path() / "veltrano/phonepad");
    EXPECT_EQ(veltrano::platform::ResourceFolderFor(root + "/games/x"), system);

    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

// This build's own programs keep the source tree's files even where a package is installed.
TEST(ResourceFolder, ABuildUsesItsSourceTree) {
    TemporaryFolder dataDirs;
    Install(dataDirs.Path() / "veltrano");
    qputenv("XDG_DATA_DIRS", dataDirs.Path().c_str());
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_TRUE(
        IsSourceTree(veltrano::platform::ResourceFolderFor(QString::fromStdString(program.string()))));
    qunsetenv("XDG_DATA_DIRS");
}

} // namespace
