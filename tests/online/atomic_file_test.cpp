// A card or account file is replaced whole: a writer killed at any moment leaves the old content or
// the new one, never a mix or a cut-off file, and secrets are never readable by others.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "online/atomic_file.h"
#include "tests/support/temporary_folder.h"

using testing_support::TemporaryFolder;

namespace {

QString In(const TemporaryFolder& folder, const char* name) {
    return QString::fromStdString(folder.File(name));
}

} // namespace

TEST(AtomicFile, KilledWriterLeavesAWholeFile) {
    TemporaryFolder folder;
    const QString path = In(folder, "game.memc");
    const QByteArray first(1 << 20, 'a'), second(1 << 20, 'b');
    ASSERT_TRUE(VLTAtomicFile::Write(path, first));
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                VLTAtomicFile::Write(path, i % 2 ? first : second);
        }
        usleep(2000 + random() % 20000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content == first || content == second)
            << "round " << round << ": " << content.size() << " bytes";
    }
}

TEST(AtomicFile, ModeIsSetWhateverTheUmask) {
    // The temporary file starts as 0600; the requested mode must win over it and over the umask.
    const struct {
        mode_t Umask;
        unsigned Mode;
    } cases[] = {{0, 0600}, {077, 0644}, {0, 0644}};
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const QString path = In(folder, "account.json");
        const mode_t old = umask(c.Umask);
        const bool written = VLTAtomicFile::Write(path, "{}", c.Mode);
        umask(old);
        ASSERT_TRUE(written);
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.Mode) << "umask " << c.Umask;
    }
}

TEST(AtomicFile, FailureKeepsTheOldFile) {
    TemporaryFolder folder;
    EXPECT_FALSE(VLTAtomicFile::Write(In(folder, "missing-folder/card.memc"), "new"));
    // A folder in the card's place cannot be replaced by a file; no temporary file is left behind.
    ASSERT_TRUE(QDir().mkdir(In(folder, "card.memc")));
    EXPECT_FALSE(VLTAtomicFile::Write(In(folder, "card.memc"), "new"));
    EXPECT_EQ(QDir(In(folder, "")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"card.memc"});
}
