// Phones' frames as the server reads them, and the frames it writes.
#include <gtest/gtest.h>

#include "phonepad/ws_frames.h"
#include "tests/phonepad/phone_socket.h"

using namespace veltrano::phonepad;
using namespace websocket;
using testing_support::MaskedFrame;

namespace {

// Records what Frames delivers, so a test can compare the payloads it saw.
struct Recorder final : FrameSink {
    std::vector<std::string> Texts, Pings;
    void OnText(std::string_view payload) override { Texts.emplace_back(payload); }
    void OnPing(std::string_view payload) override { Pings.emplace_back(payload); }
};

} // namespace

TEST(WsFrames, UnmasksPhoneFramesOfEverySize) {
    // These sizes cross the edge from a 7-bit length (up to 125) to the 16-bit form (126 and up);
    // 1024 is still accepted, and 1025 is refused below.
    for (const size_t size : {size_t(0), size_t(125), size_t(126), size_t(1024)}) {
        std::string payload(size, '\0');
        for (size_t i = 0; i < size; ++i)
            payload[i] = static_cast<char>('a' + i % 26);
        std::string inbox = MaskedFrame(Text, payload);
        Recorder sink;
        EXPECT_TRUE(Frames(inbox, sink));
        ASSERT_EQ(sink.Texts.size(), 1u);
        EXPECT_EQ(sink.Texts[0], payload) << size;
        // A fully read frame is removed from the inbox.
        EXPECT_TRUE(inbox.empty());
    }
}

TEST(WsFrames, WaitsForWholeFramesAndKeepsTheRest) {
    const std::string two = MaskedFrame(Text, "272") + MaskedFrame(Text, std::string(300, 'x'));
    // Every cut, from nothing to all bytes, is tried. The first call must return true and keep the
    // partial bytes, so that after appending the rest the second call yields both texts.
    for (size_t cut = 0; cut <= two.size(); ++cut) {
        std::string inbox = two.substr(0, cut);
        Recorder sink;
        ASSERT_TRUE(Frames(inbox, sink));
        inbox += two.substr(cut);
        ASSERT_TRUE(Frames(inbox, sink));
        ASSERT_EQ(sink.Texts.size(), 2u) << cut;
        EXPECT_EQ(sink.Texts[1].size(), 300u);
        EXPECT_TRUE(inbox.empty());
    }
}

// Each case must be refused from its header alone where the payload is absent, and no text may be
// delivered.
TEST(WsFrames, RefusesWhatPhonesNeverSend) {
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"payload of 1025", MaskedFrame(Text, std::string(1025, 'x'))},
        {"unmasked", EncodeFrame(Text, "272")},
        {"64-bit length", std::string("\x81\xFF", 2) + std::string(12, '\0')},
        {"64-bit length, header only", std::string("\x81\xFF", 2)},
        {"16-bit length above the limit, before its payload", std::string("\x81\xFE\x04\x01", 4)},
    };
    for (const auto& c : cases) {
        std::string inbox = c.Bytes;
        Recorder sink;
        // False means the connection is to be dropped.
        EXPECT_FALSE(Frames(inbox, sink)) << c.What;
        EXPECT_TRUE(sink.Texts.empty()) << c.What;
    }
}

TEST(WsFrames, AnswersPingsCutAndStopsAtClose) {
    std::string inbox = MaskedFrame(Ping, std::string(200, 'p')) + MaskedFrame(Binary, "bin") +
                        MaskedFrame(Continuation, "more") + MaskedFrame(Pong, "") + MaskedFrame(Text, "1") +
                        MaskedFrame(Close, "") + MaskedFrame(Text, "after close");
    Recorder sink;
    // The close frame makes Frames return false, and the text after it is never delivered.
    EXPECT_FALSE(Frames(inbox, sink));
    ASSERT_EQ(sink.Pings.size(), 1u);
    // The 200-byte ping comes back cut to 125 bytes, the largest payload a control frame carries.
    EXPECT_EQ(sink.Pings[0], std::string(125, 'p'));
    // The binary, continuation and pong frames deliver nothing.
    EXPECT_EQ(sink.Texts, std::vector<std::string>{"1"});
}
