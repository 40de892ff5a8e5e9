// The few BSD socket steps the pad server and the relay's pipes take. Client sockets are
// blocking with a 2-second send timeout: every answer and frame leaves in one write, and a
// phone that stops reading can hold the pad thread for at most that long per write.
#pragma once

#include <string_view>

namespace veltrano::phonepad {

constexpr int FirstPort = 8732;
constexpr int LastPort = 8741;

struct Listening {
    int Fd = -1;
    int Port = 0;
};
// Binds the first free port of 8732-8741 on every interface and listens, non-blocking; Fd -1
// when all ten are taken.
Listening ListenOnFirstFreePort();

// Accepts one pending connection, set up for the server: blocking, no delay, 2-second send
// timeout. -1 when none is pending.
int AcceptClient(int listenFd);

// One blocking write; a peer that has gone raises no signal. The result is not needed: a phone
// that cannot take a frame within the timeout has lost it.
void SendBytes(int fd, std::string_view bytes);

// A blocking connection to the pad server on loopback with no delay, or -1.
int ConnectLoopback(int port);

} // namespace veltrano::phonepad
