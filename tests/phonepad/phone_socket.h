// A phone as the pad server sees it, on a raw loopback socket: it writes exactly the bytes a
// test gives (whole, in pieces, malformed) and reads what the server answers, with a deadline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace testing_support {

class PhoneSocket {
  public:
    // Connects from the given loopback address (any of 127.0.0.0/8), so that a test can stand for
    // phones on several computers.
    explicit PhoneSocket(int port, uint32_t from = 0x7f000001);
    ~PhoneSocket();
    PhoneSocket(const PhoneSocket&) = delete;
    PhoneSocket& operator=(const PhoneSocket&) = delete;

    bool Connected() const { return Fd >= 0; }
    // False when the server no longer takes what is written (it has closed the connection).
    bool Write(std::string_view bytes);
    // True when the server closed its side within the deadline; what came before is kept.
    bool Closed(int timeoutMs = 5000);
    // What has been read and not yet taken as a frame.
    std::string Received() { return std::exchange(Buffer, {}); }

    // The WebSocket handshake with a pairing key; gives the 101 answer's head, or nothing.
    std::optional<std::string> Upgrade(std::string_view key, std::string_view extra = {});
    // One masked frame as a browser sends it.
    void SendFrame(int opcode, std::string_view payload);
    void SendText(std::string_view text) { SendFrame(1, text); }
    // The next frame from the server: its opcode and payload, or nothing when none came.
    struct Frame {
        int Opcode = 0;
        std::string Payload;
    };
    std::optional<Frame> ReadFrame(int timeoutMs = 5000);
    // The payload of the next text frame, skipping pongs; empty when none came.
    std::string ReadText(int timeoutMs = 5000);

  private:
    enum class Read { Data, Ended, TimedOut };
    Read ReadOnce(int timeoutMs);
    bool Fill(size_t size, int timeoutMs);
    int Fd = -1;
    std::string Buffer;
};

// The handshake request of a browser for /ws with the given query.
std::string UpgradeRequest(std::string_view query, std::string_view key = "dGhlIHNhbXBsZSBub25jZQ==");
// A masked client frame.
std::string MaskedFrame(int opcode, std::string_view payload);

} // namespace testing_support
