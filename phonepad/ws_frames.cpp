#include "phonepad/ws_frames.h"

namespace veltrano::phonepad {

namespace {

constexpr uint8_t MaskBit = 0x80;
constexpr uint8_t Length16 = 126;
constexpr uint8_t Length64 = 127;

uint8_t Byte(std::string_view buffer, size_t index) {
    return static_cast<uint8_t>(buffer[index]);
}

std::string Header(uint8_t opcode, size_t length, uint8_t maskBit) {
    std::string header(1, static_cast<char>(0x80 | opcode));
    if (length < Length16) {
        header += static_cast<char>(maskBit | length);
    } else {
        header += static_cast<char>(maskBit | Length16);
        header += static_cast<char>((length >> 8) & 0xFF);
        header += static_cast<char>(length & 0xFF);
    }
    return header;
}

} // namespace

Frame NextFrame(std::string_view buffer, Sender sender) {
    Frame frame;
    if (buffer.size() < 2) return frame;
    const uint8_t length7 = Byte(buffer, 1) & 0x7F;
    size_t header = 2;
    size_t length = length7;
    if (length7 == Length64) {
        frame.State = Frame::Status::Refused;
        return frame;
    }
    if (length7 == Length16) {
        if (buffer.size() < 4) return frame;
        length = size_t(Byte(buffer, 2)) << 8 | Byte(buffer, 3);
        header = 4;
    }
    const bool masked = (Byte(buffer, 1) & MaskBit) != 0;
    if (sender == Sender::Phone && (!masked || length > PhonePayloadLimit)) {
        frame.State = Frame::Status::Refused;
        return frame;
    }
    const size_t maskSize = masked ? 4 : 0;
    if (buffer.size() < header + maskSize + length) return frame;
    frame.Payload.assign(buffer.substr(header + maskSize, length));
    if (masked)
        for (size_t i = 0; i < length; ++i)
            frame.Payload[i] = static_cast<char>(Byte(frame.Payload, i) ^ Byte(buffer, header + i % 4));
    frame.Opcode = Byte(buffer, 0) & 0x0F;
    frame.Size = header + maskSize + length;
    frame.State = Frame::Status::Complete;
    return frame;
}

bool Frames(std::string& inbox, FrameSink& sink) {
    size_t used = 0;
    bool keep = true;
    while (keep) {
        const Frame frame = NextFrame(std::string_view(inbox).substr(used), Sender::Phone);
        if (frame.State == Frame::Status::Wait) break;
        if (frame.State == Frame::Status::Refused) return false;
        used += frame.Size;
        switch (frame.Opcode) {
        case Text: sink.OnText(frame.Payload); break;
        case Ping: sink.OnPing(std::string_view(frame.Payload).substr(0, PongPayloadLimit)); break;
        case Close: keep = false; break;
        default: break;
        }
    }
    // Consumed frames leave the inbox in one step, however many a read brought.
    inbox.erase(0, used);
    return keep;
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

} // namespace veltrano::phonepad
