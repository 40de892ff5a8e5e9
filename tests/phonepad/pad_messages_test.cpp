// The phone protocol's texts: what a phone sends, names made safe, and what the server answers.
#include <gtest/gtest.h>

#include "phonepad/pad_messages.h"

using namespace veltrano::phonepad;

TEST(PadMessages, TellsButtonWordsHelloAndByeApart) {
    const struct {
        std::string Text;
        MessageKind Kind;
    } cases[] = {
        {"272", MessageKind::ButtonWord},
        {"", MessageKind::ButtonWord},
        {" {\"hello\":\"a\"}", MessageKind::ButtonWord},
        {"{\"a\"}", MessageKind::Ignored},
        {"{bye", MessageKind::Ignored},
        {"{\"bye\"", MessageKind::Bye},
        {"{\"hello\":\"Ann\",\"bye\":1}", MessageKind::Bye},
        {"{\"hello\"", MessageKind::Hello},
        {"{\"hello\":\"Ann\",\"id\":\"p1\"}", MessageKind::Hello},
        {"{\"Hello\":\"Ann\"}", MessageKind::Ignored},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf(c.Text), c.Kind) << c.Text;
}

TEST(PadMessages, ButtonWordsReadLikeAtoi) {
    const struct {
        std::string Text;
        uint16_t Word;
    } cases[] = {
        {"272", 272},
        {"272abc", 272},
        {"x", 0},
        {"", 0},
        {"65808", 272},
        {"  \t\n32768", 0x8000},
        {"+8", 8},
        {"-1", 0xFFFF},
        {"99999999999999999999", 0xFFFF},
        // At and beyond the ends of long: strtol clamps, then the cut keeps the low bits.
        {"9223372036854775800", 0xFFF8},
        {"-99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonWord(c.Text), c.Word) << c.Text;
}

TEST(PadMessages, CleansNames) {
    const struct {
        std::string Raw;
        std::string Clean;
    } cases[] = {
        {"  Ann\"a\\  ", "Anna"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        {"     ", "Player"},
        {"", "Player"},
        {"\t\u3000Zoë\u00a0", "Zoë"},
        {"a\x01\x1f\x7f"
         "b\nc",
         "abc"},
        // The 16th unit falls inside a two-unit emoji, which stays whole (17 units).
        {"ABCDEFGHIJKLMNO\U0001F3AEZ", "ABCDEFGHIJKLMNO\U0001F3AE"},
        // An accent joined to its letter is one character.
        {"ABCDEFGHIJKLMNOe\u0301Z", "ABCDEFGHIJKLMNOe\u0301"},
        {std::string("bad \xff\xfe utf8"), "Player"},
        // Characters are gathered to 40 units before trimming, so leading blanks use them up.
        {std::string(39, ' ') + "AB", "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanName(c.Raw), c.Clean) << c.Raw;
}

TEST(PadMessages, FindsJsonValuesTheSimpleWay) {
    EXPECT_EQ(JsonValue(R"({"kick" : 2})", "kick"), 10);
    EXPECT_EQ(JsonValue(R"({"kick"})", "kick"), -1);
    EXPECT_EQ(JsonValue(R"({"kick":)", "kick"), -1);
    // The first quoted occurrence decides, even inside a string value.
    EXPECT_EQ(JsonValue(R"({"hello":"kick","kick":2})", "kick"), -1);
    EXPECT_EQ(JsonString(R"({"hello": "A\"n\\n\u00e9e\x"})", "hello"), "A\"n\\ne");
    EXPECT_EQ(JsonString(R"({"hello":"unterminated)", "hello"), "unterminated");
    EXPECT_EQ(JsonString(R"({"hello":42})", "hello"), "");
}

TEST(PadMessages, ReadsHello) {
    const Hello full = ReadHello(R"({"kick":2,"id":"phone-1","hello":" Ann "})", 9);
    EXPECT_EQ(full.Name, "Ann");
    EXPECT_EQ(full.Id, "phone-1");
    EXPECT_EQ(full.Kick, 2);

    const Hello bare = ReadHello(R"({"hello":"Bob","kick":"2"})", 17);
    EXPECT_EQ(bare.Id, "fd17");
    EXPECT_EQ(bare.Kick, -1);

    EXPECT_EQ(ReadHello(R"({"hello":"x","kick":-1})", 1).Kick, -1);
    EXPECT_EQ(ReadHello(R"({"hello":"x","id":")" + std::string(50, 'i') + "\"}", 1).Id, std::string(40, 'i'));
}

TEST(PadMessages, WritesAnswersWithoutSpaces) {
    EXPECT_EQ(MacMessage("Ann's laptop"), R"({"mac":"Ann's laptop"})");
    EXPECT_EQ(SlotMessage(2, "Ann"), R"({"slot":2,"name":"Ann"})");
    EXPECT_EQ(FullMessage({{1, "B"}, {3, "D"}}), R"({"full":[{"slot":1,"name":"B"},{"slot":3,"name":"D"}]})");
    EXPECT_EQ(KickedMessage(""), R"({"kicked":""})");
}
