// The library on disk: where a game's files live, when it counts as installed or updatable, and
// what removing it deletes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "catalog/library.h"
#include "tests/catalog/qt_print.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// Sixty-four lowercase hex characters, the length isInstalled asks of a digest; other tests
// compare it with its uppercase form and with sixty-four 'f's.
const QString Digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class Library : public testing::Test {
  protected:
    // Each test points the configured support path at its own temporary folder before any library
    // call reads it.
    Library() {
        Configure([&](VLTConfiguration& c) { c.support = Support(); });
    }
    ~Library() override {
        // The support path goes back to no value, so the next test starts from the configuration
        // without it.
        Configure([&](VLTConfiguration& c) { c.support = std::nullopt; });
    }

    // A support folder that does not exist yet: the library creates it.
    QString Support() const { return QString::fromStdString(Folder.File("support")); }
    // The trailing slash lets expected file names be appended directly, as in Roms() + "star.v32".
    QString Roms() const { return Support() + "/roms/"; }

    // Only the id, digest and zipped form matter to the library calls checked here; the id "star"
    // gives every file name below.
    static VLTGame Game(bool zipped, const QString& sha256 = Digest) {
        VLTGame game;
        game.gameId = "star";
        game.sha256 = sha256;
        game.zipped = zipped;
        return game;
    }
    static void Write(const QString& path, const std::string& bytes) { WriteFile(path.toStdString(), bytes); }

    TemporaryFolder Folder;
};

// supportDir returns the configured path unchanged, with no "Veltrano" folder inside it, and
// creates it when asked; savesDir likewise creates "saves" under it.
TEST_F(Library, SupportFolderIsTheChosenPathItselfCreatedOnDemand) {
    EXPECT_FALSE(QFileInfo::exists(Support()));
    EXPECT_EQ(VLTLibrary::supportDir(), Support());
    EXPECT_TRUE(QFileInfo(Support()).isDir());
    EXPECT_FALSE(QFileInfo::exists(Support() + "/Veltrano"));
    EXPECT_EQ(VLTLibrary::savesDir(), Support() + "/saves");
    EXPECT_TRUE(QFileInfo(Support() + "/saves").isDir());
}

// The two forms name their files differently: unzipped "star" has cartridge star.v32 and partial
// star.v32.part, zipped has star.v32.zip but partial star.zip.part. Both forms share star.sha, and
// asking for any path creates the roms folder.
TEST_F(Library, FileNamesFollowTheGameForm) {
    EXPECT_EQ(VLTLibrary::romPath(Game(false)), Roms() + "star.v32");
    EXPECT_EQ(VLTLibrary::partPath(Game(false)), Roms() + "star.v32.part");
    EXPECT_EQ(VLTLibrary::romPath(Game(true)), Roms() + "star.v32.zip");
    EXPECT_EQ(VLTLibrary::partPath(Game(true)), Roms() + "star.zip.part");
    EXPECT_EQ(VLTLibrary::shaPath(Game(true)), Roms() + "star.sha");
    EXPECT_TRUE(QFileInfo(Roms()).isDir());
}

TEST_F(Library, InstalledNeedsANonEmptyCartridgeAndA64CharacterDigest) {
    struct Case {
        const char* what;
        std::optional<std::string> cartridge;
        std::optional<std::string> digestFile;
        bool installed;
    };
    const std::string digest = Digest.toStdString();
    const Case cases[] = {
        {"both", "V32", digest, true},
        {"digest with a line end", "V32", digest + "\n", true},
        {"digest among blanks", "V32", "  \t" + digest + " \r\n", true},
        {"empty cartridge", "", digest, false},
        {"no cartridge", std::nullopt, digest, false},
        {"no digest file", "V32", std::nullopt, false},
        {"short digest", "V32", digest.substr(1), false},
        {"digest that is not ASCII", "V32", digest.substr(2) + "\xc3\xa9", false},
    };
    // Each case reuses the same game, so its files are removed first and nothing from the previous
    // case leaks in.
    for (const Case& c : cases) {
        const VLTGame game = Game(false);
        VLTLibrary::remove(game);
        if (c.cartridge) Write(VLTLibrary::romPath(game), *c.cartridge);
        if (c.digestFile) Write(VLTLibrary::shaPath(game), *c.digestFile);
        EXPECT_EQ(VLTLibrary::isInstalled(game), c.installed) << c.what;
        // Another catalog digest is an update only for an installed game.
        EXPECT_EQ(VLTLibrary::hasUpdate(Game(false, QString(64, 'f'))), c.installed) << c.what;
    }
}

// markInstalled writes the catalog digest. The same digest in capitals is no update, while
// sixty-four 'f's are one.
TEST_F(Library, UpdateMeansAnotherDigestIgnoringLetterCase) {
    const VLTGame installed = Game(false);
    Write(VLTLibrary::romPath(installed), "V32");
    ASSERT_TRUE(VLTLibrary::markInstalled(installed));
    EXPECT_FALSE(VLTLibrary::hasUpdate(Game(false, Digest.toUpper())));
    EXPECT_TRUE(VLTLibrary::hasUpdate(Game(false, QString(64, 'f'))));
}

// The digest file holds the catalog text as given, capitals included, with none of the older,
// longer text left after it.
TEST_F(Library, DigestFileHoldsTheCatalogTextExactlyAndIsReplacedWhole) {
    const VLTGame game = Game(false, Digest.toUpper());
    Write(VLTLibrary::shaPath(game), "an older, longer digest text that is replaced whole\n");
    ASSERT_TRUE(VLTLibrary::markInstalled(game));
    EXPECT_EQ(ReadFile(VLTLibrary::shaPath(game).toStdString()), Digest.toUpper().toStdString());
    EXPECT_EQ(VLTLibrary::readSha(game), Digest.toUpper());
    EXPECT_EQ(QDir(Roms()).entryList(QDir::Files), QStringList({"star.sha"})); // no temporary left behind
}

TEST_F(Library, RemoveDeletesCartridgePartialAndDigestButNotTheCard) {
    const VLTGame game = Game(true);
    for (const QString& path : {VLTLibrary::romPath(game), VLTLibrary::partPath(game),
                                VLTLibrary::shaPath(game), VLTLibrary::savesDir() + "/star.v32.memc"})
        Write(path, "x");
    VLTLibrary::remove(game);
    EXPECT_EQ(QDir(Roms()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo::exists(VLTLibrary::savesDir() + "/star.v32.memc"));
    VLTLibrary::remove(game); // nothing left: nothing happens
    EXPECT_EQ(QDir(Roms()).entryList(QDir::Files), QStringList());
}

// A game installed unzipped and then listed as zipped is looked for at star.v32.zip, so it is not
// installed. Removing the zipped form leaves the old star.v32 in place.
TEST_F(Library, AGameThatBecomesAPackageIsLookedForUnderItsNewName) {
    Write(VLTLibrary::romPath(Game(false)), "V32");
    ASSERT_TRUE(VLTLibrary::markInstalled(Game(false)));
    EXPECT_TRUE(VLTLibrary::isInstalled(Game(false)));
    EXPECT_FALSE(VLTLibrary::isInstalled(Game(true)));
    VLTLibrary::remove(Game(true));
    EXPECT_TRUE(QFileInfo::exists(VLTLibrary::romPath(Game(false))));
}

} // namespace
