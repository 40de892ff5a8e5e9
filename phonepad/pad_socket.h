// The few BSD socket steps the pad server and the relay's pipes take. Every socket of the pad
// thread is non-blocking: the thread serves every phone and reads its own relay pipes, so one
// write that waited on a peer would stop them all (and a pipe writing into the server it must
// also drain would wait for ever).
#pragma once

#include <cstdint>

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

struct Accepted {
    int Fd = -1;             // -1: nothing accepted
    uint32_t Address = 0;    // the peer's IPv4 address, host order
    bool OutOfFiles = false; // refused for want of descriptors or memory: try again later
};
// Accepts one pending connection, set up for the server: non-blocking, no delay.
Accepted AcceptClient(int listenFd);

// A non-blocking connection to the pad server on loopback with no delay, or -1. The connection
// may still be under way: the first write waits for it like any other.
int ConnectLoopback(int port);

} // namespace veltrano::phonepad
