// The catalog document: which records become games, how every field is read, and the texts the
// screens derive from a game.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "catalog/game.h"
#include "tests/catalog/qt_print.h"

namespace {

// The tests expect every address to be this text followed by the record's value unchanged, even
// one starting with a slash.
const QString Base = "https://example.org/veltrano/";
// 64 characters, the one digest length that is accepted; the identifier test shows the letters
// need not be hexadecimal.
const QString Digest = QString(64, 'a');

// A document with one record made of the given members plus an identifier and digest when the
// members leave them out.
QList<VLTGame> ParseRecord(const QString& members) {
    QString record = members;
    if (!members.contains("\"id\"")) record += ",\"id\":\"game\"";
    if (!members.contains("\"sha256\"")) record += ",\"sha256\":\"" + Digest + "\"";
    // With empty members the record starts with the appended comma, e.g. "" gives
    // ",\"id\":\"game\",…", and the comma is dropped here.
    if (record.startsWith(',')) record.remove(0, 1);
    const auto games = VLTGame::parse(("{\"games\":[{" + record + "}]}").toUtf8(), Base);
    // An unusable document gives the same empty list as a dropped record, so callers using
    // value(0) get a default VLTGame in either case.
    return games.value_or(QList<VLTGame>{});
}

TEST(CatalogDocument, UnusableDocumentsGiveNothingAnEmptyArrayGivesAnEmptyList) {
    // Each of these is either malformed JSON or lacks a "games" array, and gives no value at all
    // rather than an empty list.
    for (const char* document :
         {"", "not json", "[]", "[{\"games\":[]}]", "{\"games\":{}}", "{\"games\":null}", "{}",
          "{\"games\":\"x\"}", "{\"games\":[]} trailing", "{\"games\":[\"\xff\"]}",
          // Faults in members nobody reads still make the document invalid.
          "{\"games\":[],\"x\":tru}", "{\"games\":[],\"x\":01}", "{\"games\":[],\"x\":[1,]}",
          "{\"games\":[],\"x\":\"\\q\"}", "{\"games\":[{\"id\":\"a\",\"x\":-}]}", "{\"games\":[]}{}",
          // A broken null once ended the program instead of the document.
          "{\"games\":[],\"x\":nul}", "{\"games\":[],\"x\":[nulx]}"})
        EXPECT_FALSE(VLTGame::parse(document, Base).has_value()) << document;
    const auto empty = VLTGame::parse("{\"games\":[]}", Base);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    // A valid "games" array whose members are all dropped (non-objects, and an object with an
    // uppercase identifier and no digest) still gives a value: an empty list, not no catalog.
    const auto allDropped = VLTGame::parse("{\"games\":[1,\"x\",null,{\"id\":\"A\"}]}", Base);
    ASSERT_TRUE(allDropped.has_value());
    EXPECT_TRUE(allDropped->isEmpty());
}

TEST(CatalogDocument, IdentifierAndDigestDecideWhichRecordsStay) {
    struct Case {
        QString id;
        int digestLength;
        bool accepted;
    };
    // The accepted identifiers use lowercase letters, digits, '-' and '_', or are a JSON number;
    // uppercase, empty, a space, a control character, non-ASCII text and null are rejected, as is
    // any digest length but 64.
    const Case cases[] = {
        {"\"star-catcher_2\"", 64, true},
        {"42", 64, true},
        {"\"Star\"", 64, false},
        {"\"\"", 64, false},
        {"\"two words\"", 64, false},
        {"\"ok\\n\"", 64, false},
        {"\"caf\\u00e9\"", 64, false},
        {"null", 64, false},
        {"\"ok\"", 63, false},
        {"\"ok\"", 65, false},
    };
    for (const Case& c : cases) {
        const QString digest = QString(c.digestLength, 'Z'); // not hexadecimal: only the length counts
        const QList<VLTGame> games = ParseRecord("\"id\":" + c.id + ",\"sha256\":\"" + digest + "\"");
        EXPECT_EQ(games.size(), c.accepted ? 1 : 0) << c.id.toStdString() << " " << c.digestLength;
    }
    // A numeric identifier is kept as its decimal text.
    EXPECT_EQ(ParseRecord("\"id\":42").value(0).gameId, "42");
}

TEST(CatalogDocument, DroppedRecordsLeaveTheOthersInDocumentOrderDuplicatesIncluded) {
    const QString digest = Digest;
    // In order: "b", "Bad" (uppercase, dropped), 7 (not an object, dropped), "a", then "b" again
    // with a title, which is kept beside the first "b".
    const QByteArray document = ("{\"games\":[{\"id\":\"b\",\"sha256\":\"" + digest +
                                 "\"},"
                                 "{\"id\":\"Bad\",\"sha256\":\"" +
                                 digest +
                                 "\"}, 7,"
                                 "{\"id\":\"a\",\"sha256\":\"" +
                                 digest +
                                 "\"},"
                                 "{\"id\":\"b\",\"sha256\":\"" +
                                 digest + "\",\"title\":\"again\"}]}")
                                    .toUtf8();
    const QList<VLTGame> games = VLTGame::parse(document, Base).value();
    ASSERT_EQ(games.size(), 3);
    EXPECT_EQ(games[0].gameId, "b");
    EXPECT_EQ(games[1].gameId, "a");
    EXPECT_EQ(games[2].title, "again");
}

TEST(CatalogDocument, TextFieldsTakeStringsAndNumbersAndNothingElse) {
    // A string is kept as is, a number becomes its text (7 gives "7", 1.5 gives "1.5"), and a
    // boolean, array or object gives empty text; "description" fills the summary field.
    const VLTGame game = ParseRecord("\"title\":\"Star\",\"author\":7,\"genre\":1.5,\"version\":true,"
                                     "\"description\":[\"x\"],\"controls\":{\"a\":1}")
                             .value(0);
    EXPECT_EQ(game.title, "Star");
    EXPECT_EQ(game.author, "7");
    EXPECT_EQ(game.genre, "1.5");
    EXPECT_EQ(game.version, "");
    EXPECT_EQ(game.summary, "");
    EXPECT_EQ(game.controls, "");
    EXPECT_FALSE(game.kofi.has_value());
}

TEST(CatalogDocument, IntegersTakeNumbersAndLeadingDigitsOfStrings) {
    struct Case {
        QString value;
        qint64 expected;
    };
    // Numbers are cut toward zero (2024.9 gives 2024, -3.7 gives -3); strings give their leading
    // digits after spaces and an optional sign, or 0 without them; values past the 64-bit range,
    // like 2^64−1 or 1e300, stop at the largest qint64.
    const Case cases[] = {{"1999", 1999},
                          {"2024.9", 2024},
                          {"\"  2001 edition\"", 2001},
                          {"\"-12\"", -12},
                          {"\"edition 3\"", 0},
                          {"\"\"", 0},
                          {"5000000000", 5000000000},
                          {"-3.7", -3},
                          {"18446744073709551615", std::numeric_limits<qint64>::max()},
                          {"1e300", std::numeric_limits<qint64>::max()},
                          {"\"99999999999999999999\"", std::numeric_limits<qint64>::max()}};
    for (const Case& c : cases) {
        // The same value goes to both fields, which the tests expect to convert alike.
        const VLTGame game = ParseRecord("\"year\":" + c.value + ",\"size\":" + c.value).value(0);
        EXPECT_EQ(game.year, c.expected) << c.value.toStdString();
        EXPECT_EQ(game.size, c.expected) << c.value.toStdString();
    }
    // Missing members give 0.
    const VLTGame absent = ParseRecord("").value(0);
    EXPECT_EQ(absent.year, 0);
    EXPECT_EQ(absent.size, 0);
}

// Valid JSON whose numbers do not fit 64 bits: only those values are unusable, never the catalog.
TEST(CatalogDocument, NumbersBeyondSixtyFourBitsCostOnlyTheirOwnValue) {
    // One past the largest unsigned 64-bit value, and a negative beyond the smallest qint64; they
    // also sit in unread members and in "stats" outside the games array, and the document must
    // still parse.
    const QString huge = "18446744073709551616", hugeNegative = "-99999999999999999999";
    const auto games = VLTGame::parse(
        ("{\"games\":[{\"id\":" + huge + ",\"sha256\":\"" + Digest + "\",\"title\":" + hugeNegative +
         ",\"year\":" + hugeNegative + ",\"size\":" + huge + ",\"download\":\"g.zip\",\"download_size\":" +
         huge + ",\"unread\":[" + huge + ",{\"deep\":" + huge + "}],\"input\":[" + huge +
         ",\"gamepad\"]},{\"id\":\"next\",\"sha256\":\"" + Digest + "\"}],\"stats\":" + huge + "}")
            .toUtf8(),
        Base);
    ASSERT_TRUE(games.has_value());
    ASSERT_EQ(games->size(), 2);
    const VLTGame& game = games->at(0);
    EXPECT_EQ(game.gameId, huge); // a text keeps the exact digits
    EXPECT_EQ(game.title, hugeNegative);
    // A negative that does not fit stops at the smallest qint64, as a positive one stops at the
    // largest.
    EXPECT_EQ(game.year, std::numeric_limits<qint64>::min());
    EXPECT_EQ(game.size, std::numeric_limits<qint64>::max());
    EXPECT_EQ(game.downloadSize, std::numeric_limits<qint64>::max());
    EXPECT_EQ(game.inputs, QStringList{"gamepad"}); // a number is no text member of a list
    EXPECT_EQ(games->at(1).gameId, "next");
}

TEST(CatalogDocument, KofiIsNoValueWhenEmptyOrMissing) {
    // An empty string counts the same as a missing member.
    EXPECT_FALSE(ParseRecord("\"kofi\":\"\"").value(0).kofi.has_value());
    EXPECT_FALSE(ParseRecord("").value(0).kofi.has_value());
    EXPECT_EQ(ParseRecord("\"kofi\":\"maker\"").value(0).kofi, "maker");
}

TEST(CatalogDocument, InputsKeepTextMembersInOrderAndLabelOnlyKnownTags) {
    // The number 3 is dropped and the order kept; in the text only gamepad and tv_remote get
    // labels, joined by three spaces, so a list of keyboard alone gives empty text.
    const VLTGame game = ParseRecord("\"input\":[\"gamepad\",3,\"keyboard\",\"tv_remote\"]").value(0);
    EXPECT_EQ(game.inputs, QStringList({"gamepad", "keyboard", "tv_remote"}));
    EXPECT_EQ(game.inputsText(), QStringLiteral("🎮 Gamepad   📺 TV remote"));
    EXPECT_EQ(ParseRecord("\"input\":[\"keyboard\"]").value(0).inputsText(), "");
    // A string instead of an array gives no inputs.
    EXPECT_TRUE(ParseRecord("\"input\":\"gamepad\"").value(0).inputs.isEmpty());
}

TEST(CatalogDocument, BareCartridgeAndSeparateDownloadForms) {
    struct Case {
        QString members;
        QString url;
        qint64 downloadSize;
        bool zipped;
    };
    // A record without a "download" member takes its address from "rom" and its download size from
    // "size"; with one, the address comes from "download", the size from "download_size", and
    // "zipped" only for a lowercase ".zip" ending; a null download still hides "rom" and gives the
    // bare base address.
    const Case cases[] = {
        {"\"rom\":\"roms/a.v32\",\"size\":300", Base + "roms/a.v32", 300, false},
        {"\"rom\":\"roms/a.v32\",\"size\":300,\"download\":\"pkg/a.zip\",\"download_size\":120",
         Base + "pkg/a.zip", 120, true},
        {"\"download\":\"pkg/a.ZIP\",\"download_size\":\"77\"", Base + "pkg/a.ZIP", 77, false},
        {"\"download\":\"pkg/a.v32\"", Base + "pkg/a.v32", 0, false},
        {"\"download\":null,\"rom\":\"roms/a.v32\",\"size\":5", Base, 0, false},
        {"\"download\":12", Base + "12", 0, false},
        {"\"rom\":\"/abs.v32\"", Base + "/abs.v32", 0, false},
        {"", Base, 0, false},
    };
    for (const Case& c : cases) {
        const VLTGame game = ParseRecord(c.members).value(0);
        EXPECT_EQ(game.downloadUrl, c.url) << c.members.toStdString();
        EXPECT_EQ(game.downloadSize, c.downloadSize) << c.members.toStdString();
        EXPECT_EQ(game.zipped, c.zipped) << c.members.toStdString();
    }
    // Even in the download form, "size" still fills the game's size.
    EXPECT_EQ(ParseRecord("\"download\":\"a.zip\",\"size\":900").value(0).size, 900);
}

TEST(CatalogDocument, CoverAndScreenshotAddressesFollowTheBase) {
    const VLTGame game =
        ParseRecord("\"cover\":\"art/c.png\",\"screenshots\":[\"art/1.png\",2,\"art/2.png\"]").value(0);
    EXPECT_EQ(game.coverUrl, Base + "art/c.png");
    EXPECT_EQ(game.screenshotUrls, QStringList({Base + "art/1.png", Base + "art/2.png"}));
    // An object instead of an array gives no screenshots, and a missing cover gives the base
    // alone.
    const VLTGame bare = ParseRecord("\"screenshots\":{}").value(0);
    EXPECT_EQ(bare.coverUrl, Base);
    EXPECT_TRUE(bare.screenshotUrls.isEmpty());
}

TEST(CatalogDocument, MegabyteTexts) {
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // Below 10,000,000 bytes one decimal is shown, so 9,999,999 gives "10.0 MB"; from there whole
    // megabytes, with halves to even: 10,500,000 gives "10", 11,500,000 gives "12".
    const Case cases[] = {{0, "0.0 MB"},         {2'500'000, "2.5 MB"},   {9'999'999, "10.0 MB"},
                          {10'000'000, "10 MB"}, {123'456'789, "123 MB"}, {10'500'000, "10 MB"},
                          {11'500'000, "12 MB"}};
    for (const Case& c : cases)
        EXPECT_EQ(VLTGame::mb(c.bytes), c.text) << c.bytes;
    VLTGame game;
    game.downloadSize = 2'500'000;
    // The download text is the megabyte text of downloadSize.
    EXPECT_EQ(game.downloadText(), "2.5 MB");
}

// Qt sets the C library's locale from the user's environment; a German one writes "2,5".
TEST(CatalogDocument, MegabyteTextsIgnoreTheUsersLocale) {
    // Copied, since the pointer setlocale returns can be overwritten by the next call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates this locale";
    const QString small = VLTGame::mb(2'500'000), large = VLTGame::mb(123'456'789);
    // Restored before any check, so a failing expectation leaves later tests in the original
    // locale.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(small, "2.5 MB");
    EXPECT_EQ(large, "123 MB");
}

} // namespace
