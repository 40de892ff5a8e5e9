/*
 * Turns WebSocket frames into bytes and back. Header writes the FIN and opcode byte and the
 * payload length in its 7-, 16- or 64-bit form, and the encoders follow it with the mask and
 * payload. NextFrame reads a single frame at the start of a buffer. It returns a default Wait
 * frame while bytes are missing, and a Refused one as soon as the header breaks the rules.
 */
#include "websocket/frames.h"

namespace websocket {

namespace {

// Both are 0x80 but in different bytes: FIN sits in the first byte, MASK in the second.
constexpr uint8_t FinBit = 0x80;
constexpr uint8_t MaskBit = 0x80;
constexpr uint8_t Length16 = 126;
constexpr uint8_t Length64 = 127;

uint8_t Byte(std::string_view buffer, size_t index) {
    return static_cast<uint8_t>(buffer[index]);
}

std::string Header(uint8_t opcode, size_t length, uint8_t maskBit) {
    std::string header(1, static_cast<char>(FinBit | opcode));
    // A length of 300 takes the 16-bit form: 126, then 0x01 0x2C, big-endian.
    if (length < Length16) {
        header += static_cast<char>(maskBit | length);
    } else if (length <= LargestPayload) {
        header += static_cast<char>(maskBit | Length16);
        for (int shift = 8; shift >= 0; shift -= 8)
            header += static_cast<char>((length >> shift) & 0xFF);
    } else {
        header += static_cast<char>(maskBit | Length64);
        for (int shift = 56; shift >= 0; shift -= 8)
            header += static_cast<char>((uint64_t(length) >> shift) & 0xFF);
    }
    return header;
}

Frame Refused(CloseCode why) {
    Frame frame;
    frame.State = Frame::Status::Refused;
    frame.Refusal = why;
    return frame;
}

} // namespace

Frame NextFrame(std::string_view buffer, FrameRules rules) {
    if (buffer.size() < 2) return {};
    const uint8_t length7 = Byte(buffer, 1) & 0x7F;
    size_t header = 2;
    size_t length = length7;
    // A 64-bit length is refused from the second byte, before its eight length bytes arrive.
    if (length7 == Length64) return Refused(MessageTooBig);
    if (length7 == Length16) {
        if (buffer.size() < 4) return {};
        length = size_t(Byte(buffer, 2)) << 8 | Byte(buffer, 3);
        header = 4;
    }
    const bool masked = (Byte(buffer, 1) & MaskBit) != 0;
    // The mask rule is tested before the limit, so an unmasked oversized frame is refused with
    // ProtocolError.
    if (rules.MaskRequired && !masked) return Refused(ProtocolError);
    if (length > rules.PayloadLimit) return Refused(MessageTooBig);
    const size_t maskSize = masked ? 4 : 0;
    if (buffer.size() < header + maskSize + length) return {};
    Frame frame;
    // The payload is copied and then unmasked in place: byte i is XORed with key byte i % 4, and
    // the key sits right after the length.
    frame.Payload.assign(buffer.substr(header + maskSize, length));
    if (masked)
        for (size_t i = 0; i < length; ++i)
            frame.Payload[i] = static_cast<char>(Byte(frame.Payload, i) ^ Byte(buffer, header + i % 4));
    frame.Fin = (Byte(buffer, 0) & FinBit) != 0;
    frame.Reserved = (Byte(buffer, 0) >> 4) & 0x07;
    frame.Opcode = Byte(buffer, 0) & 0x0F;
    frame.Size = header + maskSize + length;
    frame.State = Frame::Status::Complete;
    return frame;
}

std::string EncodeFrame(uint8_t opcode, std::string_view payload) {
    std::string frame = Header(opcode, payload.size(), 0);
    frame += payload;
    return frame;
}

std::string EncodeMaskedFrame(uint8_t opcode, std::string_view payload, std::array<uint8_t, 4> mask) {
    std::string frame = Header(opcode, payload.size(), MaskBit);
    frame.append(mask.begin(), mask.end());
    for (size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(static_cast<uint8_t>(payload[i]) ^ mask[i % 4]);
    return frame;
}

std::string EncodeClose(CloseCode code) {
    // The code goes big-endian: 1000 is 0x03E8, sent as 0x03 then 0xE8.
    const char status[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return EncodeFrame(Close, std::string_view(status, 2));
}

} // namespace websocket
