#include "phonepad/pad_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrano::phonepad {

namespace {

constexpr int Backlog = 8;
constexpr timeval SendTimeout{2, 0};

void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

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
        SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
        const sockaddr_in address = Address(INADDR_ANY, port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, Backlog) == 0) {
            // Accepting until none is pending must not block the pad thread.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            return {fd, port};
        }
        close(fd);
    }
    return {};
}

int AcceptClient(int listenFd) {
    // No SOCK_NONBLOCK: accepted sockets are blocking whatever the listening socket is.
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &SendTimeout, sizeof SendTimeout);
    return fd;
}

void SendBytes(int fd, std::string_view bytes) {
    [[maybe_unused]] const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    const sockaddr_in address = Address(INADDR_LOOPBACK, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace veltrano::phonepad
