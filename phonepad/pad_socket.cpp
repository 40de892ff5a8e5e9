/*
 * Creates the TCP sockets the pad thread uses: a listening socket on the first port of FirstPort
 * to LastPort that binds, the client sockets it accepts, and loopback connections back to that
 * listener. Every socket is opened close-on-exec. Accepted and loopback sockets are created
 * non-blocking and have Nagle's delay turned off, so small messages go out at once. Failures come
 * back as -1, and AcceptClient also reports whether the process ran short of descriptors or
 * memory.
 */
#include "phonepad/pad_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrano::phonepad {

namespace {

constexpr int Backlog = 8;

// The result of setsockopt is not checked: if it fails, the socket is still returned, just without
// that option.
void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// Takes the host in host byte order, so INADDR_ANY and INADDR_LOOPBACK pass as they are; both host
// and port are converted to network order here.
sockaddr_in Address(uint32_t host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(host);
    return address;
}

} // namespace

Listening ListenOnFirstFreePort() {
    for (int port = FirstPort; port <= LastPort; ++port) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // Lets the port be bound again while an earlier connection on it lingers in TIME_WAIT, for
        // instance right after a restart.
        SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
        const sockaddr_in address = Address(INADDR_ANY, port);
        // A port in use fails bind, so its socket is closed and the next port is tried: with 8732
        // and 8733 taken, the server gets 8734.
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, Backlog) == 0) {
            // Accepting until none is pending must not block the pad thread.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            return {fd, port};
        }
        close(fd);
    }
    // Every port failed: the default Listening, with Fd -1 and Port 0.
    return {};
}

Accepted AcceptClient(int listenFd) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // accept4 sets both flags as the socket is made, so it is never blocking or inheritable, even
    // briefly.
    const int fd =
        accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // An empty queue also ends here, with OutOfFiles false.
    if (fd < 0) {
        // The connection stays pending while the process is out of descriptors: accepting again at
        // once would only fail again, as fast as the loop can turn.
        const bool outOfFiles = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
        return {-1, 0, outOfFiles};
    }
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    return {fd, ntohl(peer.sin_addr.s_addr), false};
}

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    const sockaddr_in address = Address(INADDR_LOOPBACK, port);
    // A non-blocking connect usually answers EINPROGRESS, which counts as success; any other error
    // closes the socket.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace veltrano::phonepad
