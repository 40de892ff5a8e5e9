/*
 * Plays a phone against the pad server over one loopback TCP connection, writing raw bytes and
 * reading replies under millisecond deadlines. Every read goes through ReadOnce, which appends to
 * Buffer. Fill, Closed, Upgrade, ReadFrame and ReadText each turn a timeout into a single deadline
 * that bounds all of their reads. Upgrade must run before frames are read: it takes the HTTP head
 * off Buffer and leaves any bytes after it for ReadFrame.
 */
#include "tests/phonepad/phone_socket.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "websocket/frames.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point deadline) {
    // Clamps to zero once the deadline has passed, because poll treats a negative timeout as
    // waiting forever; zero makes it only check.
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

std::string UpgradeRequest(std::string_view query, std::string_view key) {
    return "GET /ws?" + std::string(query) +
           " HTTP/1.1\r\nHost: phone-lan.test\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: " +
           std::string(key) + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

std::string MaskedFrame(int opcode, std::string_view payload) {
    // The mask key is fixed, so the same opcode and payload always give the same bytes.
    return websocket::EncodeMaskedFrame(static_cast<uint8_t>(opcode), payload, {0x12, 0x34, 0x56, 0x78});
}

PhoneSocket::PhoneSocket(int port, uint32_t from) : Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int on = 1;
    setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(from);
    // The bind runs before the port is set, so sin_port is still zero and the kernel picks the
    // local port; only the source address comes from `from`.
    const bool bound = bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed bind or connect leaves Fd at -1, which Connected() reports and the destructor
    // skips.
    if (!bound || connect(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(Fd);
        Fd = -1;
    }
}

PhoneSocket::~PhoneSocket() {
    if (Fd >= 0) close(Fd);
}

bool PhoneSocket::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE in the test process; partial sends loop on the rest.
        const ssize_t sent = send(Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

PhoneSocket::Read PhoneSocket::ReadOnce(int timeoutMs) {
    pollfd entry{Fd, POLLIN, 0};
    // A timeout (0) and a poll error (negative) are both reported as TimedOut.
    if (poll(&entry, 1, timeoutMs) <= 0) return Read::TimedOut;
    char chunk[4096];
    const ssize_t got = recv(Fd, chunk, sizeof chunk, 0);
    // recv returns 0 when the server has closed its side.
    if (got <= 0) return Read::Ended;
    Buffer.append(chunk, size_t(got));
    return Read::Data;
}

bool PhoneSocket::Fill(size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Buffer.size() < size)
        if (ReadOnce(Remaining(deadline)) != Read::Data) return false;
    return true;
}

// Data arriving before the close is appended to Buffer and the loop goes on; only Ended gives
// true.
bool PhoneSocket::Closed(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const Read read = ReadOnce(Remaining(deadline));
        if (read != Read::Data) return read == Read::Ended;
    }
}

std::optional<std::string> PhoneSocket::Upgrade(std::string_view key, std::string_view extra) {
    // `extra` goes out in the same write right after the request, so a test can send a frame
    // before the answer arrives.
    Write(UpgradeRequest("k=" + std::string(key)) + std::string(extra));
    const auto deadline = Clock::now() + std::chrono::milliseconds(5000);
    size_t blank;
    while ((blank = Buffer.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(Buffer.size() + 1, Remaining(deadline))) return std::nullopt;
    // The slice keeps the blank line; for example, if the head and a frame arrive in one read, the
    // frame's bytes stay in Buffer.
    std::string head = Buffer.substr(0, blank + 4);
    Buffer.erase(0, blank + 4);
    if (!head.starts_with("HTTP/1.1 101 ")) return std::nullopt;
    return head;
}

void PhoneSocket::SendFrame(int opcode, std::string_view payload) {
    Write(MaskedFrame(opcode, payload));
}

std::optional<PhoneSocket::Frame> PhoneSocket::ReadFrame(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto frame = websocket::NextFrame(Buffer, websocket::ServerFrames);
        if (frame.State == websocket::Frame::Status::Complete) {
            Buffer.erase(0, frame.Size);
            return Frame{frame.Opcode, frame.Payload};
        }
        if (frame.State == websocket::Frame::Status::Refused) return std::nullopt;
        // An incomplete frame waits for more bytes until the shared deadline runs out.
        if (!Fill(Buffer.size() + 1, Remaining(deadline))) return std::nullopt;
    }
}

std::string PhoneSocket::ReadText(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (const auto frame = ReadFrame(Remaining(deadline)))
        if (frame->Opcode == 1) return frame->Payload;
    return {};
}

} // namespace testing_support
