// The relay link: while the pad server runs, one outgoing WebSocket to the relay in the room
// named after the pairing key, for phones that cannot reach this computer on the local network.
// Each phone the relay announces gets a pipe, an ordinary loopback connection to our own pad
// server that does the usual handshake, so relayed phones are clients like any other. Lives on
// the pad thread; a lost link comes back after 4, 8, 16, 32, then every 60 seconds.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QObject;
class QTimer;
class QWebSocket;

namespace veltrano::phonepad {

struct RelaySetup {
    std::string Prefix; // the relay's address, ending where the room name goes
    std::string Key;    // the pairing key
    int Port = 0;       // the pad server's port
    bool Log = false;   // relay events go to the system log
    int KeepAliveMs = 15000;
    double SilenceLimit = 45;
};

class RelayLink {
  public:
    // Work runs on the thread of queue (the pad thread); clock gives monotonic seconds.
    RelayLink(QObject* queue, std::function<double()> clock);
    ~RelayLink();
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

    // Queued on the pad thread: connects, unless a link exists already.
    void Start(RelaySetup setup);
    // The address a prefix from the environment (VELTRANO_RELAY) or the built-in one gives.
    static std::string Prefix();

  private:
    struct Pipe;
    void Connect();
    void Received(QWebSocket* socket, const QByteArray& message);
    void Lost(QWebSocket* socket, const QString& reason);
    void Tick();
    void Send(const QByteArray& message);
    void PipeOpen(int64_t id);
    void PipeReadable(int64_t id);
    void PipeClose(int64_t id, bool notify);
    void Forward(int64_t id, const std::string& text);
    void Log(const QString& text) const;

    QObject* Queue;
    std::function<double()> Clock;
    RelaySetup Setup;
    QWebSocket* Relay = nullptr; // the current link, or none
    QTimer* Watch = nullptr;
    double Seen = 0;
    double Wait = 2;
    std::map<int64_t, std::unique_ptr<Pipe>> Pipes;
};

} // namespace veltrano::phonepad
