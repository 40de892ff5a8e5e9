/*
 * Serves the scripted faulty answer on a background thread. The constructor binds a loopback port
 * and starts Serve, which accepts one client at a time and hands it to Answer. Answer reads the
 * request head, records it, sends the pieces and applies the ending. A pipe shared by every wait
 * lets the destructor wake the thread at any point and join it.
 */
#include "tests/support/fault_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

FaultServer::FaultServer(std::vector<std::string> pieces, std::chrono::milliseconds pause, Ending ending)
    : Pieces(std::move(pieces)), Pause(pause), End(ending) {
    // A zeroed address leaves port 0, so the system picks a free port, which getsockname then
    // reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 4) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(StopPipe, O_CLOEXEC) != 0) {
        if (Listener >= 0) close(Listener);
        throw std::runtime_error("fault server: cannot listen on loopback");
    }
    Port = ntohs(address.sin_port);
    // Started last, once the listener, pipe and port are ready for the thread.
    Thread = std::thread([this] { Serve(); });
}

FaultServer::~FaultServer() {
    const char stop = 0;
    (void)!write(StopPipe[1], &stop, 1);
    Thread.join();
    close(Listener);
    close(StopPipe[0]);
    close(StopPipe[1]);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port) + "/" + path;
}

std::vector<std::string> FaultServer::Requests() const {
    std::lock_guard lock(RequestsMutex);
    return Heads;
}

// Returns true on readiness or timeout, and false once the stop pipe is readable. A negative
// timeout waits without limit. With socket -1, poll ignores that entry, so Wait(-1, …) is a pause
// the destructor can cut short.
bool FaultServer::Wait(int socket, std::chrono::milliseconds timeout) const {
    pollfd watched[2] = {{socket, POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
    const int milliseconds = timeout.count() < 0 ? -1 : static_cast<int>(timeout.count());
    poll(watched, 2, milliseconds);
    return (watched[1].revents & POLLIN) == 0;
}

void FaultServer::Serve() {
    while (Wait(Listener, std::chrono::milliseconds(-1))) {
        const int client = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

void FaultServer::Answer(int client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        // The head ends at the first blank line. A closed connection or a stop gives up without
        // recording anything.
        if (!Wait(client, std::chrono::milliseconds(-1))) return;
        const ssize_t count = recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) return;
        head.append(buffer, static_cast<size_t>(count));
    }
    {
        std::lock_guard lock(RequestsMutex);
        // The head is stored without the blank line that ended it.
        Heads.push_back(head.substr(0, head.find("\r\n\r\n")));
    }
    for (size_t index = 0; index < Pieces.size(); ++index) {
        // A pause that ends early means the server is being destroyed.
        if (index > 0 && !Wait(-1, Pause)) return;
        if (send(client, Pieces[index].data(), Pieces[index].size(), MSG_NOSIGNAL) < 0) return;
    }
    // Close needs nothing here, because Serve closes the client when Answer returns.
    if (End == Ending::Silence) Wait(-1, std::chrono::milliseconds(-1));
    if (End == Ending::Endless && !Pieces.empty()) Repeat(client, Pieces.back());
}

// Sends whenever the client can take more, until it goes or the server is destroyed; a client
// that stops reading never blocks the server's own end.
void FaultServer::Repeat(int client, const std::string& piece) const {
    for (;;) {
        pollfd watched[2] = {{client, POLLOUT, 0}, {StopPipe[0], POLLIN, 0}};
        poll(watched, 2, -1);
        if ((watched[1].revents & POLLIN) != 0) return;
        // The send never blocks: on EAGAIN the loop goes back to waiting for room.
        if (send(client, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            return;
    }
}

std::string ResponseHead(const std::string& status, size_t contentLength) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(contentLength) +
           "\r\n\r\n";
}

} // namespace testing_support
