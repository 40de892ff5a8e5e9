// A server's reading of whole messages from a client's frames, and every rule a client can break.
#include <gtest/gtest.h>

#include "websocket/messages.h"

using namespace websocket;
using Event = MessageReader::Event;

namespace {

// The limit is kept small so that a message of 64 bytes sits exactly at it and 65 bytes goes over.
constexpr size_t Limit = 64;

// A masked client frame with the given first byte (FIN, RSV bits and opcode).
std::string ClientFrame(uint8_t first, std::string_view payload) {
    // The frame is encoded as Text so that its length and masked payload are right. Only the first
    // byte is then replaced, which lets a test set FIN, reserved bits or any opcode, including
    // invalid ones.
    std::string frame = EncodeMaskedFrame(Text, payload, {0xA1, 0xB2, 0xC3, 0xD4});
    frame[0] = static_cast<char>(first);
    return frame;
}
std::string Fragment(uint8_t opcode, std::string_view payload) {
    // With FIN clear, the first byte is the opcode alone.
    return ClientFrame(opcode, payload); // FIN clear
}
std::string Final(uint8_t opcode, std::string_view payload) {
    // 0x80 sets FIN.
    return ClientFrame(0x80 | opcode, payload);
}

// Every event the bytes give, fed `step` bytes at a time as reads would bring them.
std::vector<Event> Read(const std::string& bytes, size_t step) {
    // A fresh reader for each call, so no state carries over between cases or step sizes.
    MessageReader reader(Limit);
    std::vector<Event> events;
    std::string inbox;
    // Bytes arrive `step` at a time, and after each arrival every event already complete is
    // drained.
    for (size_t at = 0; at < bytes.size(); at += step) {
        inbox += bytes.substr(at, step);
        for (;;) {
            Event event = reader.Next(inbox);
            // Only the bytes the reader reports as used are removed. A partial frame stays in the
            // inbox until later reads complete it.
            inbox.erase(0, event.Used);
            if (event.What == Event::Kind::Wait) break;
            events.push_back(event);
            // Reading stops after a failure or a close, so bytes appended after them are never
            // read.
            if (event.What == Event::Kind::Fail || event.What == Event::Kind::Close) return events;
        }
    }
    return events;
}

} // namespace

// The first fragment carries 61 of the limit's 64 bytes, leaving room for 3. The 13-byte ping
// between the fragments is still delivered, so control frames do not count toward the message.
// "el" and "l" then bring the text to exactly 64.
TEST(WebSocketMessages, PutsFragmentsTogetherAroundControlFramesWhateverTheReads) {
    // The text is as long as the limit allows; the ping comes when less room is left than it carries.
    const std::string text = std::string(Limit - 3, 'h') + "ell";
    const std::string bytes = Fragment(Text, text.substr(0, Limit - 3)) + Final(Ping, "are you there") +
                              Fragment(Continuation, "el") + Final(Continuation, "l") +
                              Final(Binary, std::string(Limit, 'b')) + Final(Pong, "") +
                              Final(Close, std::string("\x03\xe8") + "bye");
    // Steps of 1 and 3 split headers, masks and payloads across reads. The whole-buffer step gives
    // every frame at once. All three must yield the same events.
    for (const size_t step : {size_t(1), size_t(3), bytes.size()}) {
        const std::vector<Event> events = Read(bytes, step);
        ASSERT_EQ(events.size(), 5u) << step;
        // The ping is reported first, because the text message is complete only when its final
        // continuation arrives.
        EXPECT_EQ(events[0].What, Event::Kind::Ping);
        EXPECT_EQ(events[0].Payload, "are you there");
        EXPECT_EQ(events[1].What, Event::Kind::Message);
        EXPECT_EQ(events[1].Opcode, Text);
        EXPECT_EQ(events[1].Payload, text);
        EXPECT_EQ(events[2].Opcode, Binary);
        EXPECT_EQ(events[2].Payload.size(), Limit);
        EXPECT_EQ(events[3].What, Event::Kind::Pong);
        EXPECT_EQ(events[4].What, Event::Kind::Close);
        // The close payload starts with 0x03E8, which is 1000, followed by the reason "bye".
        EXPECT_EQ(events[4].Code, NormalClosure);
    }
    // A close with no payload at all is reported as NoStatus.
    const std::vector<Event> bare = Read(Final(Close, ""), 1);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].Code, NoStatus);
}

// Each case is followed by a valid "after" frame, and the checks require that no Message event
// appears at all. The failure therefore ends reading and no partial message leaks out. Half a code
// is a one-byte close payload. 0x03ED is 1005. Fragments of 63 and 2 bytes make 65, one over the
// limit.
TEST(WebSocketMessages, EveryBreachOfTheProtocolFailsWithItsCode) {
    const struct {
        const char* What;
        std::string Bytes;
        CloseCode Code;
    } cases[] = {
        {"unmasked", EncodeFrame(Text, "hello"), ProtocolError},
        {"a reserved bit", ClientFrame(0x80 | 0x40 | Text, "x"), ProtocolError},
        {"an unknown data opcode", Final(3, "x"), ProtocolError},
        {"an unknown control opcode", Final(0xB, ""), ProtocolError},
        {"a continuation without a message", Final(Continuation, "x"), ProtocolError},
        {"a new message inside a fragmented one", Fragment(Text, "a") + Final(Text, "b"), ProtocolError},
        {"a fragmented ping", Fragment(Ping, ""), ProtocolError},
        {"a ping above 125 bytes", Final(Ping, std::string(126, 'p')), ProtocolError},
        {"a close with half a code", Final(Close, "\x03"), ProtocolError},
        {"a close with a code no peer may send", Final(Close, "\x03\xed"), ProtocolError},
        {"a 64-bit length", std::string("\x81\xFF", 2) + std::string(12, '\0'), MessageTooBig},
        {"one frame over the limit", Final(Text, std::string(Limit + 1, 'x')), MessageTooBig},
        {"fragments over the limit", Fragment(Text, std::string(Limit - 1, 'x')) + Final(Continuation, "yz"),
         MessageTooBig},
    };
    for (const auto& c : cases) {
        // Reading one byte at a time makes each failure happen as soon as enough bytes have
        // arrived.
        const std::vector<Event> events = Read(c.Bytes + Final(Text, "after"), 1);
        ASSERT_FALSE(events.empty()) << c.What;
        EXPECT_EQ(events.back().What, Event::Kind::Fail) << c.What;
        EXPECT_EQ(events.back().Code, c.Code) << c.What;
        for (const Event& event : events)
            EXPECT_NE(event.What, Event::Kind::Message) << c.What;
    }
}
