// Finding and reading entries of packages made by Info-ZIP's zip and Python's zipfile module.
#include <gtest/gtest.h>

#include <sstream>

#include "libretro/zip_reader.h"
#include "tests/support/temporary_folder.h"
#include "tests/zip/zip_archives.h"

namespace {

using namespace zip_testing;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// The error text expected whenever no entry qualifies as a cartridge.
const std::string NoCartridge = "the zip file does not contain a .v32 cartridge";

enum class Tool { InfoZip, Python };

// Both tools write the same file name in the folder and return its path.
std::string Make(Tool tool, const TemporaryFolder& folder, const std::vector<Entry>& entries) {
    return tool == Tool::InfoZip ? ZipWithInfoZip(folder, "package.zip", entries)
                                 : ZipWithPython(folder, "package.zip", entries);
}

struct Packing {
    const char* Label;
    Tool Maker;
    // Stored or Deflated, given to every entry in the package.
    int Method;
};

void PrintTo(const Packing& packing, std::ostream* out) {
    *out << packing.Label;
}

class ZipPacking : public ::testing::TestWithParam<Packing> {};

// Info-ZIP's local headers carry longer extra fields than its directory entries, so this also shows
// that the data is found through the local header's own lengths.
TEST_P(ZipPacking, ReadsEntriesByteForByte) {
    TemporaryFolder folder;
    // Big enough that the compressed data takes several reads and the output grows several times.
    const std::string cartridge = CartridgeLike(6 << 20, 1);
    const std::string metadata = R"({"title": "Hero"})";
    const int method = GetParam().Method;
    // The cartridge is the second entry, so the reader must pass over readme.txt to find it.
    const std::string path = Make(GetParam().Maker, folder,
                                  {{"readme.txt", "Play me", method},
                                   {"game.v32", cartridge, method},
                                   {"metadata.json", metadata, method},
                                   {"empty.txt", "", method}});

    const ReadResult rom = ReadRom(path);
    ASSERT_TRUE(rom.Succeeded) << rom.Error;
    EXPECT_TRUE(rom.Bytes == cartridge); // not EXPECT_EQ: a mismatch would print megabytes
    EXPECT_EQ(ReadEntry(path, "metadata.json").Bytes, metadata);
    // An empty entry is a success with no bytes, not a failure.
    const ReadResult empty = ReadEntry(path, "empty.txt");
    EXPECT_TRUE(empty.Succeeded) << empty.Error;
    EXPECT_EQ(empty.Bytes, "");

    // The stream overload must read the same cartridge from bytes held in memory.
    std::istringstream inMemory(ReadFile(path));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadRomFromZip(inMemory, bytes, error)) << error;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == cartridge);
}

// Every combination of tool and method, so each tool's header layout is read both stored and
// deflated.
INSTANTIATE_TEST_SUITE_P(Tools, ZipPacking,
                         ::testing::Values(Packing{"InfoZipStored", Tool::InfoZip, Stored},
                                           Packing{"InfoZipDeflated", Tool::InfoZip, Deflated},
                                           Packing{"PythonStored", Tool::Python, Stored},
                                           Packing{"PythonDeflated", Tool::Python, Deflated}),
                         [](const auto& info) { return std::string(info.param.Label); });

struct Search {
    const char* Label;
    std::vector<Entry> Entries;
    // A single expected string lets one comparison cover both outcomes.
    std::string Found; // the content read, or the error text when the read fails
};

void PrintTo(const Search& search, std::ostream* out) {
    *out << search.Label;
}

class CartridgeSearch : public ::testing::TestWithParam<Search> {};

TEST_P(CartridgeSearch, TakesTheFirstEntryEndingInV32) {
    // Each case runs against both tools, each with its own fresh folder.
    for (const Tool tool : {Tool::InfoZip, Tool::Python}) {
        TemporaryFolder folder;
        const ReadResult rom = ReadRom(Make(tool, folder, GetParam().Entries));
        EXPECT_EQ(rom.Succeeded ? rom.Bytes : rom.Error, GetParam().Found)
            << (tool == Tool::InfoZip ? "Info-ZIP" : "Python");
    }
}

// A name qualifies if it ends in ".v32" in any letter case, wherever it sits in a folder. Among
// several, the first in directory order wins, not the first alphabetically. ".v32" alone
// qualifies. The dot is required and the extension must end the name, so none of the four names in
// the last case qualify.
INSTANTIATE_TEST_SUITE_P(
    Names, CartridgeSearch,
    ::testing::Values(
        Search{
            "InAFolderInUpperCase", {{"artwork/cover.png", "picture"}, {"games/Hero.V32", "hero"}}, "hero"},
        Search{"FirstOfTwoInDirectoryOrder", {{"zeta.v32", "first"}, {"alpha.v32", "second"}}, "first"},
        Search{"NothingButTheExtension", {{".v32", "bare"}}, "bare"},
        Search{"NoneEndsInV32",
               {{"game.v32.txt", "a"}, {"v32", "b"}, {"game_v32", "c"}, {"game.v3", "d"}},
               NoCartridge}),
    [](const auto& info) { return std::string(info.param.Label); });

// The entry test decides alone: a cartridge that cannot be read is not passed over for the next one.
TEST(ZipReader, StopsAtTheFirstCartridgeEvenWhenItFails) {
    TemporaryFolder folder;
    // old.v32 comes first and is packed with bzip2, which the reader does not support.
    const std::string path =
        ZipWithPython(folder, "package.zip", {{"old.v32", "bzip2 packed", Bzip2}, {"new.v32", "deflated"}});
    EXPECT_EQ(ReadRom(path).Error, "unsupported zip compression");
    EXPECT_EQ(ReadEntry(path, "old.v32").Error, "unsupported zip compression");
    // The second cartridge is itself readable, so the failure above comes from the search
    // stopping, not from the archive.
    EXPECT_EQ(ReadEntry(path, "new.v32").Bytes, "deflated");
}

TEST(ZipReader, EntryNamesMatchExactly) {
    TemporaryFolder folder;
    const std::string path = ZipWithPython(
        folder, "package.zip",
        {{"Metadata.json", "capital"}, {"docs/metadata.json", "nested"}, {"metadata.json.bak", "backup"}});
    // Names match case-sensitively and by full path. "metadata.json.bak" is no match by prefix,
    // the folder entry is not found by its base name, and a leading slash is not stripped.
    const std::vector<std::pair<std::string, std::string>> expectations = {
        {"metadata.json", "the zip file does not contain metadata.json"},
        {"Metadata.json", "capital"},
        {"docs/metadata.json", "nested"},
        {"/docs/metadata.json", "the zip file does not contain /docs/metadata.json"},
    };
    for (const auto& [name, found] : expectations) {
        const ReadResult entry = ReadEntry(path, name);
        EXPECT_EQ(entry.Succeeded ? entry.Bytes : entry.Error, found) << name;
    }
}

// An entry one byte over the limit is refused from its recorded size alone: nothing near its size is
// allocated. One at the limit reads whole.
TEST(ZipReader, SizeLimitRefusesLargerEntriesBeforeReadingThem) {
    constexpr uint32_t Size = 300'000;
    TemporaryFolder folder;
    const std::string content = CartridgeLike(Size, 2);
    const std::string path = ZipWithInfoZip(
        folder, "package.zip", {{"stored.bin", content, Stored}, {"deflated.bin", content, Deflated}});
    for (const char* name : {"stored.bin", "deflated.bin"}) {
        // The limit is inclusive: an entry of exactly Size bytes reads.
        const ReadResult atLimit = ReadEntry(path, name, Size);
        EXPECT_TRUE(atLimit.Succeeded) << name << ": " << atLimit.Error;
        EXPECT_TRUE(atLimit.Bytes == content) << name;
        const ReadResult over = ReadEntry(path, name, Size - 1);
        EXPECT_FALSE(over.Succeeded) << name;
        EXPECT_EQ(over.Error, "the zip entry is too large") << name;
        // Staying under half the entry's size shows the refusal came before any buffer for the
        // entry was made.
        EXPECT_LT(over.LargestAllocation, Size / 2) << name;
    }
}

TEST(ZipReader, AnEmptyPackageHoldsNothing) {
    TemporaryFolder folder;
    const std::string path = ZipWithPython(folder, "empty.zip", {});
    // A package with no entries is just the 22-byte end record.
    ASSERT_EQ(ReadFile(path).size(), 22u); // the end record alone
    EXPECT_EQ(ReadRom(path).Error, NoCartridge);
    EXPECT_EQ(ReadEntry(path, "metadata.json").Error, "the zip file does not contain metadata.json");
}

// The end record is looked for only in the last 65,557 bytes: itself plus the longest comment.
TEST(ZipReader, FindsTheEndRecordWithinTheLongestComment) {
    struct Case {
        size_t CommentLength;
        size_t TrailingBytes;
        std::string Found;
    };
    // The longest comment is 65,535 bytes, and with the 22-byte record that makes 65,557. A record
    // that far from the end is found, whether comment or trailing zeros fill the distance. One
    // byte more puts it out of reach.
    const std::vector<Case> cases = {
        {65'535, 0, "cartridge"},
        {0, 65'535, "cartridge"},
        {0, 65'536, "not a zip file"},
        {65'535, 1, "not a zip file"},
    };
    for (const Case& test : cases) {
        TemporaryFolder folder;
        const std::string path =
            ZipWithPython(folder, "package.zip", {{"game.v32", "cartridge"}}, test.CommentLength);
        // Zeros appended after the archive push the end record further from the file's end.
        WriteFile(path, ReadFile(path) + std::string(test.TrailingBytes, '\0'));
        const ReadResult rom = ReadRom(path);
        EXPECT_EQ(rom.Succeeded ? rom.Bytes : rom.Error, test.Found)
            << "comment " << test.CommentLength << ", trailing " << test.TrailingBytes;
    }
}

TEST(ZipReader, RefusesWhatIsNoZipFile) {
    TemporaryFolder folder;
    const std::string endRecord = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // The end record one byte short of 22, 22 bytes without the signature, and plain bytes are all
    // refused the same way as an empty file.
    const std::vector<std::string> contents = {"", endRecord.substr(0, 21), std::string(22, 'x'),
                                               "a cartridge that is not a zip file"};
    for (const std::string& content : contents) {
        const std::string path = folder.File("package.zip");
        WriteFile(path, content);
        EXPECT_EQ(ReadRom(path).Error, "not a zip file") << content.size() << " bytes";
        EXPECT_EQ(ReadEntry(path, "metadata.json").Error, "not a zip file") << content.size() << " bytes";
    }
    const std::string missing = folder.File("missing.zip");
    // The text for a file that cannot be opened names the path.
    EXPECT_EQ(ReadRom(missing).Error, "cannot open " + missing);
    EXPECT_EQ(ReadEntry(missing, "metadata.json").Error, "cannot open " + missing);
}

} // namespace
