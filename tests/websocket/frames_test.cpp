// The frame codec both WebSocket servers of the project use, with each reader's rules.
#include <gtest/gtest.h>

#include "websocket/frames.h"

using namespace websocket;

namespace {

// Every client-style frame in these tests uses the same fixed four-byte key, so the encoded bytes
// are the same on every run.
std::string Masked(uint8_t opcode, std::string_view payload) {
    return EncodeMaskedFrame(opcode, payload, {0x12, 0x34, 0x56, 0x78});
}

} // namespace

// Server frames have the mask bit clear and use the shortest length form. Up to 125 bytes the
// length fits the second byte (11 gives 0x0b, 125 gives 0x7d). 126 gives the marker 0x7e and two
// big-endian bytes 00 7e. 1500 takes the same form, so the frame is 2 + 2 + 1500 = 1504 bytes.
// 65536 needs the marker 0x7f and eight bytes holding 0x10000.
TEST(WebSocketFrames, ServerFramesAreUnmaskedWithTheShortestLength) {
    EXPECT_EQ(EncodeFrame(Text, "{\"mac\":\"x\"}"), "\x81\x0b{\"mac\":\"x\"}");
    EXPECT_EQ(EncodeFrame(Pong, std::string(125, 'p')).substr(0, 2), "\x8a\x7d");
    EXPECT_EQ(EncodeFrame(Text, std::string(126, 't')).substr(0, 4), std::string("\x81\x7e\x00\x7e", 4));
    EXPECT_EQ(EncodeFrame(Text, std::string(1500, 't')).size(), 1504u);
    EXPECT_EQ(EncodeFrame(Binary, std::string(65536, 'b')).substr(0, 10),
              std::string("\x82\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10));
    // A close frame carries its code as two big-endian bytes, and 0x03EA is 1002.
    EXPECT_EQ(EncodeClose(ProtocolError), std::string("\x88\x02\x03\xea", 4));
    // Reading the encoded frame back with the server rules, which accept unmasked frames, gives
    // the whole 1500-byte payload in one final frame.
    const Frame back = NextFrame(EncodeFrame(Text, std::string(1500, 't')), ServerFrames);
    EXPECT_EQ(back.State, Frame::Status::Complete);
    EXPECT_TRUE(back.Fin);
    EXPECT_EQ(back.Payload.size(), 1500u);
}

TEST(WebSocketFrames, ReadsWhatTheRulesAllowAndSaysWhyTheRestIsRefused) {
    // The cases show what the rules mean: with the first field true an unmasked frame is refused,
    // and 1024 is the largest payload accepted.
    const FrameRules client{true, 1024};
    const struct {
        const char* What;
        std::string Bytes;
        FrameRules Rules;
        Frame::Status State;
        // Refusal stays NormalClosure whenever the frame is not refused, including while waiting
        // for more bytes.
        CloseCode Refusal;
    } cases[] = {
        {"masked, at the limit", Masked(Text, std::string(1024, 'x')), client, Frame::Status::Complete,
         NormalClosure},
        {"unmasked from a client", EncodeFrame(Text, "272"), client, Frame::Status::Refused, ProtocolError},
        {"unmasked from a server", EncodeFrame(Text, "272"), ServerFrames, Frame::Status::Complete,
         NormalClosure},
        {"over the limit, refused from its header", std::string("\x81\xFE\x04\x01", 4), client,
         Frame::Status::Refused, MessageTooBig},
        {"64-bit length", std::string("\x81\xFF", 2) + std::string(12, '\0'), ServerFrames,
         Frame::Status::Refused, MessageTooBig},
        {"16-bit length not yet whole", std::string("\x81\xFE\x00", 3), client, Frame::Status::Wait,
         NormalClosure},
        {"mask not yet whole", std::string("\x81\x83\x01\x02", 4), client, Frame::Status::Wait,
         NormalClosure},
    };
    // In the over-limit case, 0xFE is the mask bit plus the 16-bit marker, and 0x0401 is 1025. The
    // reader refuses it from four bytes, before any mask or payload arrives. The 64-bit form is
    // refused even with a zero length and the server rules.
    for (const auto& c : cases) {
        const Frame frame = NextFrame(c.Bytes, c.Rules);
        EXPECT_EQ(frame.State, c.State) << c.What;
        EXPECT_EQ(frame.Refusal, c.Refusal) << c.What;
    }
}

TEST(WebSocketFrames, ReadsFinReservedBitsAndOpcode) {
    std::string fragment = Masked(Text, "abc");
    // 0x41 clears FIN and keeps opcode 1 (Text). Reserved holds the three bits below FIN shifted
    // down, so 0x40 reads as 4.
    fragment[0] = static_cast<char>(0x41); // RSV2 set, FIN clear
    // The trailing "next" shows that Size counts only the first frame's bytes, which lets a caller
    // erase exactly one frame from its buffer.
    const Frame frame = NextFrame(fragment + "next", {true, 1024});
    ASSERT_EQ(frame.State, Frame::Status::Complete);
    EXPECT_FALSE(frame.Fin);
    EXPECT_EQ(frame.Reserved, 4);
    EXPECT_EQ(frame.Opcode, Text);
    EXPECT_EQ(frame.Payload, "abc");
    EXPECT_EQ(frame.Size, fragment.size());
}
