// What the relay link reads from the relay and writes to it and into its pipes.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "phonepad/pad_http.h"
#include "phonepad/relay_messages.h"

using namespace veltrano::phonepad;

// The room name is 64 lowercase hex digits, and the empty key gives a fixed value.
TEST(RelayMessages, TheRoomIsTheKeysDigest) {
    const std::string room = RoomName("abcdefgh23");
    EXPECT_EQ(room.size(), 64u);
    EXPECT_EQ(room.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(RoomName(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The cases show the precedence: "o" beats "c" and "m", and "m" with a string "d" beats "c". If
// "d" is not a string, the command falls back to Close on "c".
TEST(RelayMessages, ReadsCommandsInTheirOrderOfPrecedence) {
    using Kind = RelayCommand::Kind;
    const struct {
        const char* Text;
        Kind What;
        int64_t Id;
        std::string Payload;
    } cases[] = {
        {R"({"o":7})", Kind::Open, 7, ""},
        {R"({"c":7,"o":8,"m":9,"d":"x"})", Kind::Open, 8, ""},
        {R"({"m":7,"d":"{\"hello\":\"Ann\"}"})", Kind::Message, 7, R"({"hello":"Ann"})"},
        {R"({"c":3,"m":7,"d":"272"})", Kind::Message, 7, "272"},
        {R"({"m":7,"d":272,"c":3})", Kind::Close, 3, ""},
        {R"({"c":9007199254740991})", Kind::Close, 9007199254740991, ""},
        {R"({"o":"7"})", Kind::Ignored, 0, ""},
        {R"({"m":7})", Kind::Ignored, 0, ""},
        {R"([{"o":7}])", Kind::Ignored, 0, ""},
        {R"({"o":7)", Kind::Ignored, 0, ""},
        {"", Kind::Ignored, 0, ""},
    };
    for (const auto& c : cases) {
        const RelayCommand command = ReadRelayCommand(c.Text);
        EXPECT_EQ(command.What, c.What) << c.Text;
        // Ignored commands carry no id or payload worth checking.
        if (c.What == Kind::Ignored) continue;
        EXPECT_EQ(command.Id, c.Id) << c.Text;
        EXPECT_EQ(command.Text, c.Payload) << c.Text;
    }
}

TEST(RelayMessages, WritesForwardAndClose) {
    // The forward puts the id under "m" and the text as a JSON string under "d", and non-ASCII
    // text comes back intact.
    const QJsonObject forward =
        QJsonDocument::fromJson(RelayForward(7, R"({"slot":0,"name":"Zoë"})")).object();
    EXPECT_EQ(forward.value("m").toInteger(), 7);
    EXPECT_EQ(forward.value("d").toString(), QString::fromUtf8(R"({"slot":0,"name":"Zoë"})"));
    EXPECT_EQ(RelayClose(12), R"({"c":12})");
}

// The pipe's request is one complete head that the server's own scanner and responder accept. Its
// 24-character key is the length of a base64-encoded 16-byte nonce.
TEST(RelayMessages, PipesOpenWithAHandshakeTheServerAccepts) {
    const std::string request = PipeHandshake("abcdefgh23");
    const HeadScan scan = ScanHead(request);
    ASSERT_EQ(scan.State, HeadScan::Status::Complete);
    EXPECT_EQ(scan.Consumed, request.size());
    EXPECT_TRUE(Respond(scan.Head, "abcdefgh23", [] { return std::string(); }).Upgrade);
    EXPECT_EQ(WebSocketKey(scan.Head)->size(), 24u);
}
