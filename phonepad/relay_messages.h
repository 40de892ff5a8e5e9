// What the application and the relay say to each other, and the bytes a pipe writes into our
// own pad server. Pure functions, fed text by tests.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrano::phonepad {

// The room phones and the application meet in: SHA-256 of the pairing key in lower-case hex.
std::string RoomName(std::string_view pairingKey);

struct RelayCommand {
    enum class Kind { Open, Message, Close, Ignored } What = Kind::Ignored;
    int64_t Id = 0;
    std::string Text; // Message: what the phone sent
};
// A numeric "o" wins, then a numeric "m" with a string "d", then a numeric "c"; anything else
// (other keys or types, text that is not a JSON object) is ignored.
RelayCommand ReadRelayCommand(const QByteArray& message);

QByteArray RelayForward(int64_t id, std::string_view text);
QByteArray RelayClose(int64_t id);

// The handshake a pipe opens with: the pairing key in the query and a fixed client key, as the
// server does not care which key a client picks.
std::string PipeHandshake(std::string_view pairingKey);

} // namespace veltrano::phonepad
