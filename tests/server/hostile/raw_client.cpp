/*
 * Speaks HTTP/1.1 and WebSocket by hand over IPv4 TCP sockets to a loopback port, each bound first
 * to a chosen source address. request writes one head, then reads until the server closes or a
 * minute passes, and splits the bytes at the first blank line. openWebSocket reads the upgrade
 * answer only up to its blank line and keeps any frame bytes that came with it in a table keyed by
 * socket number. readTexts takes those bytes first and then parses unmasked server frames.
 */
#include "tests/server/hostile/raw_client.h"

#include <QDeadlineTimer>
#include <QHash>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostile {

namespace {

constexpr int AnswerMilliseconds = 60'000;

// Frames that came in the same read as a WebSocket's 101 answer, by socket, for its next read.
QHash<int, QByteArray>& afterHandshake() {
    // A function-local static built on first use. An entry leaves it only when readTexts takes it
    // or when connectFrom gets the same socket number again.
    static QHash<int, QByteArray> bytes;
    return bytes;
}

sockaddr_in loopback(const char* address, quint16 port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    inet_pton(AF_INET, address, &socketAddress.sin_addr);
    return socketAddress;
}

// Reads until `done` says the bytes are complete, the peer closes or `milliseconds` pass.
template <class Done> QByteArray readUntil(int fd, int milliseconds, Done done, bool* closed = nullptr) {
    QByteArray received;
    QDeadlineTimer deadline(milliseconds);
    while (!done(received) && !deadline.hasExpired()) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, int(std::min<qint64>(deadline.remainingTime(), 100))) <= 0) continue;
        char buffer[65536];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            if (closed) *closed = true;
            break;
        }
        received.append(buffer, got);
    }
    return received;
}

// What a server's (unmasked) frames say: their texts, and whether a close frame came, with its code.
struct ServerFrames {
    QList<QByteArray> texts;
    bool closed = false;
    int closeCode = 0;
};
// Walks the frames from the start and stops at the first frame whose bytes are not all there.
// Example: 0x81 0x02 'h' 'i' is opcode 1 with a 2-byte header and length 2, so it gives the text
// "hi" and moves on to offset 4.
ServerFrames serverFrames(const QByteArray& bytes) {
    ServerFrames frames;
    for (qsizetype at = 0; at + 2 <= bytes.size();) {
        const int opcode = bytes[at] & 0x0f;
        qint64 length = bytes[at + 1] & 0x7f;
        qsizetype header = 2;
        // If the two extended length bytes have not arrived, length stays 126, so the check below
        // fails and parsing stops.
        if (length == 126 && at + 4 <= bytes.size()) {
            length = (quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]);
            header = 4;
        }
        if (at + header + length > bytes.size()) break;
        if (opcode == 1) frames.texts.append(bytes.mid(at + header, length));
        if (opcode == 8) frames.closed = true;
        if (opcode == 8 && length >= 2)
            frames.closeCode = quint8(bytes[at + header]) << 8 | quint8(bytes[at + header + 1]);
        at += header + length;
    }
    return frames;
}

} // namespace

// Binding with port 0 before connect makes the kernel pick the local port on the chosen source
// address. On either failure the socket is closed.
int connectFrom(const char* source, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    afterHandshake().remove(fd); // left by an earlier socket of the same number
    const sockaddr_in from = loopback(source, 0);
    const sockaddr_in to = loopback("127.0.0.1", port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Each round waits up to 200 ms for room to write and then sends without blocking. A peer that
// stops reading ends the loop after that pause, and the result counts only the bytes that went
// out.
qint64 sendSome(int fd, const QByteArray& bytes) {
    qint64 sent = 0;
    while (sent < bytes.size()) {
        pollfd poller{fd, POLLOUT, 0};
        if (::poll(&poller, 1, 200) <= 0) break;
        const ssize_t written =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written <= 0) {
            if (errno == EAGAIN) continue;
            break;
        }
        sent += written;
    }
    return sent;
}

void sendAll(int fd, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t written =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0) return;
        sent += written;
    }
}

QByteArray requestHead(const QByteArray& method, const QByteArray& path, const Headers& headers,
                       qint64 length) {
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

QByteArray Answer::header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

Answer request(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body,
               const Headers& headers, const char* source) {
    Answer answer;
    const int fd = connectFrom(source, port);
    if (fd < 0) return answer;
    // Connection: close goes after the caller's headers so the server ends the connection after
    // answering. The read below never calls the bytes complete, so it ends only on that close or
    // after the minute.
    sendAll(fd, requestHead(method, path, headers + Headers{{"Connection", "close"}}, body.size()) + body);
    const QByteArray received = readUntil(fd, AnswerMilliseconds, [](const QByteArray&) { return false; });
    ::close(fd);
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return answer;
    answer.head = received.left(end);
    answer.body = received.mid(end + 4);
    // The status digits are bytes 9 to 11: "HTTP/1.1 404 Not Found" gives 404.
    answer.status = received.mid(9, 3).toInt();
    return answer;
}

int openWebSocket(quint16 port, const QByteArray& pathAndQuery, const Headers& headers, const char* source) {
    const int fd = connectFrom(source, port);
    if (fd < 0) return -1;
    QByteArray head = "GET " + pathAndQuery +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    sendAll(fd, head + "\r\n");
    const QByteArray answer =
        readUntil(fd, AnswerMilliseconds, [](const QByteArray& bytes) { return bytes.contains("\r\n\r\n"); });
    if (!answer.startsWith("HTTP/1.1 101")) {
        ::close(fd);
        return -1;
    }
    // Frame bytes that arrived with the head are kept here, since later reads would not see them.
    afterHandshake()[fd] = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    return fd;
}

// 0x81 is FIN plus the text opcode. Texts longer than 125 bytes put 126 in the second byte, then a
// big-endian 16-bit length, so 200 masked bytes start 0x81 0xFE 0x00 0xC8. Masking XORs payload
// byte i with key byte i % 4.
QByteArray textFrame(const QByteArray& text, bool masked) {
    QByteArray frame(1, char(0x81));
    const char maskBit = masked ? char(0x80) : char(0);
    if (text.size() <= 125) {
        frame += char(maskBit | char(text.size()));
    } else {
        frame += char(maskBit | 126);
        frame += char(text.size() >> 8);
        frame += char(text.size() & 0xff);
    }
    if (!masked) return frame + text;
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(key, 4);
    for (qsizetype i = 0; i < text.size(); ++i)
        frame += char(text[i] ^ key[i % 4]);
    return frame;
}

QList<QByteArray> readTexts(int fd, bool* closed, int* closeCode) {
    bool ended = false;
    // take removes the stored bytes, so a later call does not return the same texts again.
    QByteArray bytes = afterHandshake().take(fd);
    // A close frame ends the reading: the server waits for our answer to it, which never comes.
    if (!serverFrames(bytes).closed)
        bytes += readUntil(
            fd, 1000, [&](const QByteArray& more) { return serverFrames(bytes + more).closed; }, &ended);
    const ServerFrames frames = serverFrames(bytes);
    if (closed) *closed = ended || frames.closed;
    if (closeCode) *closeCode = frames.closeCode;
    return frames.texts;
}

} // namespace hostile
