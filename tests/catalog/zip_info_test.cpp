// What installed packages say about themselves: which "metadata.json" documents count, how their
// texts are read, and which entry becomes the picture. Packages are made by Info-ZIP's zip, and by
// Python's zipfile where an entry name must keep its "..".
#include <gtest/gtest.h>

#include "catalog/zip_info.h"
#include "tests/catalog/qt_print.h"
#include "tests/catalog/test_pictures.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/zip_packages.h"

namespace {

using testing_support::ColorOf;
using testing_support::Png;
using testing_support::TemporaryFolder;
using zip_testing::Entry;

// 8 × 1024 × 1024 bytes, the largest picture entry that is still decoded.
constexpr size_t PictureLimit = 8'388'608;
// 256 × 1024 bytes, the largest metadata.json that is still read.
constexpr size_t MetadataLimit = 262'144;

// Zips the entries with Info-ZIP into a folder of its own for each call, then reads the package.
std::optional<VLTZipInfo> ReadPackage(const std::vector<Entry>& entries) {
    TemporaryFolder folder;
    return VLTZipInfo::read(QString::fromStdString(zip_testing::ZipWithInfoZip(folder, "game.zip", entries)));
}

// Only a top-level metadata.json holding a JSON object within the size limit counts; one in a
// subfolder is not looked for.
TEST(ZipInfo, PackagesWithoutAUsableDescriptionGiveNothing) {
    const std::string object = R"({"title":"Star"})";
    const struct {
        const char* label;
        std::vector<Entry> entries;
    } cases[] = {
        {"no metadata.json", {{"game.v32", "cartridge"}, {"docs/metadata.json", object}}},
        {"an array", {{"metadata.json", "[]"}}},
        {"a number", {{"metadata.json", "5"}}},
        {"not JSON", {{"metadata.json", "{title"}}},
        {"one byte over 256 KiB",
         {{"metadata.json", object + std::string(MetadataLimit - object.size() + 1, ' ')}}},
    };
    // Every case yields no value at all, not an empty description.
    for (const auto& c : cases)
        EXPECT_FALSE(ReadPackage(c.entries).has_value()) << c.label;

    // The object is 16 bytes, so 262,128 spaces make exactly 262,144 bytes, which is read; the
    // case above adds one more space (262,145 bytes) and is refused.
    const auto atLimit =
        ReadPackage({{"metadata.json", object + std::string(MetadataLimit - object.size(), ' ')}});
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->title, "Star");
}

// A package under any name but one ending in ".zip" (a bare cartridge's path) is not read at all.
TEST(ZipInfo, OnlyZipPathsAreRead) {
    TemporaryFolder folder;
    // One package is made and then copied under other names, so the copies hold identical bytes
    // and only their names can refuse them.
    const std::string package = zip_testing::ZipWithInfoZip(folder, "game.zip", {{"metadata.json", "{}"}});
    ASSERT_TRUE(VLTZipInfo::read(QString::fromStdString(package)).has_value());
    for (const char* name : {"game.v32", "game.zip.part"}) {
        const std::string renamed = folder.File(name);
        std::filesystem::copy_file(package, renamed);
        EXPECT_FALSE(VLTZipInfo::read(QString::fromStdString(renamed)).has_value()) << name;
    }
    // A path with nothing behind it also gives no value.
    EXPECT_FALSE(VLTZipInfo::read(QString::fromStdString(folder.File("missing.zip"))).has_value());
}

TEST(ZipInfo, TextsFollowTheTextRuleAndAnEmptyKofiIsNoValue) {
    const auto info = ReadPackage({{"metadata.json", R"({"title":"Star","description":"Catch them",
        "author":7,"version":1.5,"release_date":"spring 2024","license":true,"genre":["arcade"],
        "kofi":"stars"})"}});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, "Star");
    EXPECT_EQ(info->summary, "Catch them");
    EXPECT_EQ(info->author, "7");
    EXPECT_EQ(info->version, "1.5");
    EXPECT_EQ(info->releaseDate, "spring 2024");
    EXPECT_EQ(info->license, "");
    EXPECT_EQ(info->genre, "");
    EXPECT_EQ(info->kofi, "stars");
    EXPECT_TRUE(info->image.isNull());

    // A number beyond 64 bits keeps its digits as a text and costs no other member.
    const auto huge = ReadPackage({{"metadata.json", R"({"version":18446744073709551616,"size":-1e99999,
        "extra":[99999999999999999999999],"title":"Star"})"}});
    ASSERT_TRUE(huge.has_value());
    // The digits stay exact rather than being rounded to a floating-point value; the number is one
    // more than the largest 64-bit unsigned value.
    EXPECT_EQ(huge->version, "18446744073709551616");
    EXPECT_EQ(huge->title, "Star");

    // An empty string, null and an object all leave kofi without a value, while "stars" above kept
    // one.
    for (const char* kofi : {R"("")", "null", "{}"}) {
        const auto without = ReadPackage({{"metadata.json", std::string(R"({"kofi":)") + kofi + "}"}});
        ASSERT_TRUE(without.has_value()) << kofi;
        EXPECT_FALSE(without->kofi.has_value()) << kofi;
    }
}

// The package holds a red screenshot and a blue cover under several names; the metadata decides
// which one (if any) becomes the picture.
TEST(ZipInfo, PictureIsTheFirstUsableScreenshotElseTheCover) {
    const std::string red = Png(Qt::red);
    // The root-level shot.png and both names holding ".." are real red entries, so only the name
    // rules can turn them away.
    const std::vector<Entry> pictures = {
        {"artwork/shot.png", red},
        {"artwork/cover.png", Png(Qt::blue)},
        {"shot.png", red},
        {"artwork/..shot.png", red},
        {"artwork/shot..png", red},
        {"artwork/broken.png", "not a picture"},
        {"artwork/at-limit.png", Png(Qt::red, PictureLimit)},
        {"artwork/over-limit.png", Png(Qt::red, PictureLimit + 1)},
    };
    // The first case picks the red shot because it is listed first. A screenshots text instead of
    // a list, or a list starting with a number, gives the cover even though the red shot is named.
    // A shot at exactly the limit is used, one byte over falls back, and when the fallback cover
    // is broken, outside the artwork folder or a list, there is no picture.
    const struct {
        const char* members;
        QColor expected;
    } cases[] = {
        {R"("screenshots":["artwork/shot.png","artwork/cover.png"],"cover":"artwork/cover.png")", Qt::red},
        {R"("cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":[],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":"artwork/shot.png","cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":[7,"artwork/shot.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["shot.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/..shot.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/shot..png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/missing.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/broken.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/at-limit.png"],"cover":"artwork/cover.png")", Qt::red},
        {R"("screenshots":["artwork/over-limit.png"],"cover":"artwork/cover.png")", Qt::blue},
        {R"("screenshots":["artwork/over-limit.png"],"cover":"artwork/broken.png")", QColor()},
        {R"("cover":"shot.png")", QColor()},
        {R"("cover":["artwork/cover.png"])", QColor()},
    };
    TemporaryFolder folder;
    std::vector<Entry> entries = pictures;
    // The metadata entry goes last, and only its content changes from case to case.
    entries.push_back({"metadata.json", ""});
    for (const auto& c : cases) {
        entries.back().Content = std::string("{") + c.members + "}";
        // Info-ZIP's zip adds to an existing archive, so the old package is deleted first.
        std::filesystem::remove(folder.File("game.zip"));
        const std::string package = zip_testing::ZipWithInfoZip(folder, "game.zip", entries);
        const auto info = VLTZipInfo::read(QString::fromStdString(package));
        ASSERT_TRUE(info.has_value()) << c.members;
        EXPECT_EQ(ColorOf(info->image), c.expected) << c.members;
    }
}

// Entry names that climb out of the artwork folder are never read, even when the package really
// holds an entry of exactly that name.
TEST(ZipInfo, NamesThatClimbOutOfTheArtworkFolderAreNotRead) {
    // Python keeps the ".." in the stored name, so the red entry really exists under the name the
    // metadata gives.
    TemporaryFolder folder;
    const std::string package = zip_testing::ZipWithPython(
        folder, "game.zip",
        {{"artwork/../shot.png", Png(Qt::red)},
         {"artwork/cover.png", Png(Qt::blue)},
         {"metadata.json", R"({"screenshots":["artwork/../shot.png"],"cover":"artwork/cover.png"})"}});
    const auto info = VLTZipInfo::read(QString::fromStdString(package));
    ASSERT_TRUE(info.has_value());
    // Blue shows that the screenshot name was refused and the cover was used.
    EXPECT_EQ(ColorOf(info->image), QColor(Qt::blue));
}

} // namespace
