// Packages whose bytes or recorded sizes do not hold together: each fails with its own text and
// never costs memory for sizes the data does not deliver.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/temporary_folder.h"
#include "tests/zip/zip_archives.h"

namespace {

using namespace zip_testing;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

constexpr size_t CartridgeSize = 300'000;
constexpr uint32_t HugeSize = 0xFFFF'FFFF;
// The reader's first piece of output; beyond it, output grows only as inflated data arrives.
constexpr size_t FirstOutputSize = 1 << 20;

// Offsets in a central directory entry.
constexpr size_t CompressedSizeField = 20;
constexpr size_t UncompressedSizeField = 24;
constexpr size_t LocalHeaderOffsetField = 42;

struct Damage {
    const char* Label;
    int Method;
    std::function<void(std::string& zip)> Apply;
    std::string Error;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.Label;
}

void SetDirectoryField(std::string& zip, size_t field, uint32_t value) {
    Put32(zip, FirstDirectoryEntry(zip) + field, value);
}

class DamagedPackage : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPackage, FailsWithItsText) {
    TemporaryFolder folder;
    const std::string path = ZipWithPython(
        folder, "package.zip", {{"game.v32", CartridgeLike(CartridgeSize, 3), GetParam().Method}});
    std::string zip = ReadFile(path);
    GetParam().Apply(zip);
    WriteFile(path, zip);

    const ReadResult rom = ReadRom(path);
    EXPECT_FALSE(rom.Succeeded);
    EXPECT_EQ(rom.Error, GetParam().Error);
    // Whatever the headers claim, the reader allocates no more than its first piece of output here.
    EXPECT_LE(rom.LargestAllocation, FirstOutputSize);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedPackage,
    ::testing::Values(
        Damage{"EndRecordCutOff", Deflated, [](std::string& zip) { zip.pop_back(); }, "not a zip file"},
        Damage{"LocalHeaderSignature", Deflated, [](std::string& zip) { zip[0] = 'X'; }, "damaged zip file"},
        Damage{"LocalHeaderOffsetOffByOne", Deflated,
               [](std::string& zip) { SetDirectoryField(zip, LocalHeaderOffsetField, 1); },
               "damaged zip file"},
        // A final block of the reserved type 3.
        Damage{"InvalidDeflateData", Deflated, [](std::string& zip) { zip[FirstEntryData(zip)] = '\xFF'; },
               "damaged zip file"},
        Damage{"ExpandsBeyondTheRecordedSize", Deflated,
               [](std::string& zip) { SetDirectoryField(zip, UncompressedSizeField, CartridgeSize - 1); },
               "damaged zip file"},
        Damage{"EndsShortOfTheRecordedSize", Deflated,
               [](std::string& zip) { SetDirectoryField(zip, UncompressedSizeField, CartridgeSize + 1); },
               "incomplete zip file"},
        Damage{"CompressedDataCutShort", Deflated,
               [](std::string& zip) {
                   const size_t entry = FirstDirectoryEntry(zip);
                   Put32(zip, entry + CompressedSizeField, Get32(zip, entry + CompressedSizeField) / 2);
               },
               "incomplete zip file"},
        Damage{"HugeDeflatedSize", Deflated,
               [](std::string& zip) { SetDirectoryField(zip, UncompressedSizeField, HugeSize); },
               "incomplete zip file"},
        Damage{"HugeStoredSize", Stored,
               [](std::string& zip) { SetDirectoryField(zip, UncompressedSizeField, HugeSize); },
               "incomplete zip file"},
        Damage{"Bzip2", Bzip2, [](std::string&) {}, "unsupported zip compression"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Highly compressible data under a small recorded size, as in a zip bomb: inflating stops at the
// recorded size instead of following the data, and holds no more than the archive's own size.
TEST(ZipReader, StopsABombAtTheRecordedSize) {
    TemporaryFolder folder;
    const std::string path = ZipWithInfoZip(folder, "bomb.zip", {{"bomb.v32", std::string(64 << 20, '\0')}});
    std::string zip = ReadFile(path);
    SetDirectoryField(zip, UncompressedSizeField, 1000);
    WriteFile(path, zip);

    const ReadResult rom = ReadRom(path);
    EXPECT_EQ(rom.Error, "damaged zip file");
    EXPECT_EQ(rom.Bytes, std::string(1000, '\0'));
    EXPECT_LE(rom.LargestAllocation, zip.size());
}

// The directory is read only as far as the file goes, however large the end record says it is.
TEST(ZipReader, ReadsThroughADirectorySizeBeyondTheFile) {
    TemporaryFolder folder;
    const std::string path = ZipWithPython(folder, "package.zip", {{"game.v32", "cartridge"}});
    std::string zip = ReadFile(path);
    Put32(zip, zip.size() - 22 + 12, HugeSize);
    WriteFile(path, zip);
    const ReadResult rom = ReadRom(path);
    EXPECT_EQ(rom.Bytes, "cartridge");
    EXPECT_LT(rom.LargestAllocation, FirstOutputSize);
}

} // namespace
