// The memory card file: creation, loading checks, saving and what survives a failed save.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "core/callbacks.h"
#include "core/console.h"
#include "tests/support/callback_recorder.h"
#include "tests/support/load_failure.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// The card file is an 8-byte "V32-MEMC" signature followed by 262,144 32-bit words: 8 + 4 ×
// 262,144 = 1,048,584 bytes, which is why word 262143 is the last valid word and 262144 is out of
// range.
constexpr size_t CardFileSize = 1'048'584;

using testing_support::FailureOf;

// Skips the 8 signature bytes and copies the word's 4 bytes in host byte order, so word 5 comes
// from bytes 28 to 31; the caller must pass a word whose bytes lie inside the string.
uint32_t WordInFile(const std::string& bytes, size_t word) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + 8 + 4 * word, 4);
    return value;
}

// Members are initialised in declaration order, so CardPath must stay below Folder because its
// initialiser calls Folder.File.
class MemoryCard : public ::testing::Test {
  protected:
    testing_support::CallbackRecorder Recorder;
    testing_support::TemporaryFolder Folder;
    V32::V32Console Console;
    std::string CardPath = Folder.File("game.memc");

    // Goes through the memory bus rather than the file, so the write exercises the card's address
    // mapping and its modified flag; word is an offset from MemoryCardStart in words.
    void WriteCardWord(int32_t word, uint32_t value) {
        Console.MemoryBus.WriteAddress(V32::Constants::MemoryCardStart + word,
                                       V32::V32Word::FromBinary(value));
    }
};

TEST_F(MemoryCard, CreatedCardLoadsEmpty) {
    Console.CreateMemoryCard(CardPath);
    const std::string bytes = ReadFile(CardPath);
    ASSERT_EQ(bytes.size(), CardFileSize);
    EXPECT_EQ(bytes.substr(0, 8), "V32-MEMC");
    // find_first_not_of returns npos only when every byte after the signature is zero.
    EXPECT_EQ(bytes.find_first_not_of('\0', 8), std::string::npos);
    EXPECT_FALSE(Console.HasMemoryCard()); // creating does not load

    Console.LoadMemoryCard(CardPath);
    EXPECT_TRUE(Console.HasMemoryCard());
    EXPECT_FALSE(Console.WasMemoryCardModified());
    // Only the part of the path after the last separator is kept as the name.
    EXPECT_EQ(Console.GetMemoryCardFileName(), "game.memc");
    const std::vector<std::string> expectedLog = {
        "Creating memory card", "File path: \"" + CardPath + "\"", "Finished creating memory card",
        "Loading memory card",  "File path: \"" + CardPath + "\"", "Finished loading memory card"};
    EXPECT_EQ(Recorder.Log, expectedLog);
}

TEST_F(MemoryCard, LoadRefusesWrongSizesAndSignatures) {
    struct Case {
        std::string Bytes;
        const char* Message;
    };
    // This file has the correct size, so only the signature check can reject it.
    std::string badSignature = "V32-MEMX" + std::string(CardFileSize - 8, '\0');
    // The first two cases are one byte short and one byte long, so a size check of either "at
    // least" or "at most" alone would let one of them through.
    const Case cases[] = {
        {"V32-MEMC" + std::string(CardFileSize - 9, '\0'),
         "Invalid memory card: File does not match the size of a V32 memory card"},
        {"V32-MEMC" + std::string(CardFileSize - 7, '\0'),
         "Invalid memory card: File does not match the size of a V32 memory card"},
        {badSignature, "Memory card file does not have a valid signature"},
    };
    // Each case overwrites the same path, and after every refusal no card may be left loaded.
    for (const Case& c : cases) {
        WriteFile(CardPath, c.Bytes);
        EXPECT_EQ(FailureOf([&] { Console.LoadMemoryCard(CardPath); }), c.Message);
        EXPECT_FALSE(Console.HasMemoryCard());
    }
    EXPECT_EQ(FailureOf([&] { Console.LoadMemoryCard(Folder.File("missing.memc")); }),
              "Cannot open memory card file");
    EXPECT_EQ(FailureOf([&] { Console.CreateMemoryCard(Folder.File("no/such/folder.memc")); }),
              "Cannot create memory card file");
}

TEST_F(MemoryCard, WritesMarkTheCardAndReadsDoNot) {
    Console.CreateMemoryCard(CardPath);
    Console.LoadMemoryCard(CardPath);
    // The value read is discarded; only the modified flag matters here.
    Console.MemoryBus.Read(V32::Constants::MemoryCardStart + 5);
    EXPECT_FALSE(Console.WasMemoryCardModified());

    WriteCardWord(5, 0xCAFEF00D);
    EXPECT_TRUE(Console.WasMemoryCardModified());
    Console.SaveMemoryCard();
    EXPECT_FALSE(Console.WasMemoryCardModified());
    EXPECT_EQ(WordInFile(ReadFile(CardPath), 5), 0xCAFEF00Du);

    // The card stays usable after a save: a second save writes the newer contents.
    WriteCardWord(6, 7);
    // Saving must not unload or freeze the card, so this second save picks up word 6.
    Console.SaveMemoryCard();
    EXPECT_EQ(WordInFile(ReadFile(CardPath), 6), 7u);
}

TEST_F(MemoryCard, UnloadSavesAModifiedCardAndKeepsItsName) {
    Console.CreateMemoryCard(CardPath);
    Console.LoadMemoryCard(CardPath);
    // Word 262143 is the last word of the card, stored in the final 4 bytes of the file (offset 8
    // + 4 × 262,143 = 1,048,580).
    WriteCardWord(262143, 42);
    Console.UnloadMemoryCard();
    EXPECT_FALSE(Console.HasMemoryCard());
    // Unloading drops the card but the file name remains readable.
    EXPECT_EQ(Console.GetMemoryCardFileName(), "game.memc");
    EXPECT_EQ(WordInFile(ReadFile(CardPath), 262143), 42u);

    Console.LoadMemoryCard(CardPath);
    EXPECT_EQ(Console.MemoryBus.Read(V32::Constants::MemoryCardStart + 262143).AsBinary, 42u);
}

// Simulates a disk that fills mid-write: the process may only write files of 64 KiB.
class FileSizeLimit {
  public:
    // Saves the current limits first so the destructor can restore them; SIGXFSZ is ignored so a
    // write past the limit fails with an error instead of ending the test process, and only the
    // soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the original limit and signal handler, so the limit only lasts for the scope that
    // holds the object.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, PreviousHandler);
    }

  private:
    rlimit Saved{};
    void (*PreviousHandler)(int) = nullptr;
};

// The first save fixes a known file; the next save then has to fail partway, and the file on disk
// must remain exactly that earlier version.
TEST_F(MemoryCard, FailedSaveLeavesTheOldCardWholeAndRetries) {
    Console.CreateMemoryCard(CardPath);
    Console.LoadMemoryCard(CardPath);
    WriteCardWord(0, 1);
    Console.SaveMemoryCard();
    const std::string before = ReadFile(CardPath);

    WriteCardWord(0, 2);
    // Word 200000 sits at byte 800,008, far past the 64 KiB limit, so its value can only reach the
    // file if a full save succeeds.
    WriteCardWord(200000, 3);
    {
        // 64 KiB is far below the card's 1,048,584 bytes, so any save that writes the whole card
        // exceeds the limit.
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(FailureOf([&] { Console.SaveMemoryCard(); }), "Cannot save memory card file");
    }
    EXPECT_EQ(ReadFile(CardPath), before);
    // A failed save must leave the changes marked as unsaved and must leave no file with the
    // ".saving" suffix behind.
    EXPECT_TRUE(Console.WasMemoryCardModified());
    EXPECT_FALSE(std::filesystem::exists(CardPath + ".saving"));

    // Once the scope has restored the limit, retrying the save must write both pending words.
    Console.SaveMemoryCard();
    const std::string after = ReadFile(CardPath);
    EXPECT_EQ(WordInFile(after, 0), 2u);
    EXPECT_EQ(WordInFile(after, 200000), 3u);
}

TEST_F(MemoryCard, MissingCardIsAnUnmappedRegion) {
    Console.SetPower(true);
    // Without a card, the card region behaves as unmapped memory: the access throws, and register
    // 0 holds the error code.
    EXPECT_THROW(Console.MemoryBus.Read(V32::Constants::MemoryCardStart), V32::CPUException);
    EXPECT_EQ(Console.CPU.Registers[0].AsInteger(), V32::InvalidMemoryRead);

    Console.CreateMemoryCard(CardPath);
    Console.LoadMemoryCard(CardPath);
    // Word 262144 is one past the last card word, so even a loaded card rejects it and is not
    // marked modified.
    EXPECT_THROW(WriteCardWord(262144, 1), V32::CPUException);
    EXPECT_EQ(Console.CPU.Registers[0].AsInteger(), V32::InvalidMemoryWrite);
    EXPECT_FALSE(Console.WasMemoryCardModified());
}

} // namespace
