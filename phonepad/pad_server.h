// The pad server: one listening socket on the first free port of 8732-8741 serving the phone
// page, its manifest and the WebSocket phones play through. All its networking runs on one
// thread of its own (the pad thread) with its own event loop: the listening socket and every
// client are watched for readability, and delayed closes are timers there. Nothing there ever
// waits on a socket: answers queue per client (socket_writer.h). What a hostile network can make
// the server hold is bounded: a head must arrive within a few seconds, and connections are
// counted in total and per address. The protocol itself lives in pad_http, ws_frames and
// pad_sessions; this class only moves bytes.
#pragma once

#include <QObject>
#include <QThread>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "phonepad/pad_admission.h"

class QSocketNotifier;

namespace veltrano::phonepad {

class PadSessions;
struct PadAction;
struct PadClient;

struct PadServerSetup {
    std::string Page;          // served at "/" (a file named by VELTRANO_PAD_PAGE replaces it)
    std::string Key;           // the pairing key a WebSocket request must present
    std::string ComputerName;  // announced to every phone after its handshake
    int FinishMs = 5000;       // grace between a plain answer and the forced close
    int HeadDeadlineMs = 5000; // a connection whose request head is not complete by then is closed
    // Four phones loading the page (a browser opens a few connections for it), playing, and
    // reconnecting before their old connections are gone; relayed phones all come from loopback.
    AdmissionLimits Limits = {};
    int AcceptPauseMs = 250; // how long accepting rests when the process is out of descriptors
};

class PadServer {
  public:
    PadServer(PadSessions& sessions, std::function<double()> clock);
    ~PadServer();
    PadServer(const PadServer&) = delete;
    PadServer& operator=(const PadServer&) = delete;

    // Binds the first free port and starts the pad thread; false when all ten ports are taken
    // (a later call tries again). Once started, later calls return true at once.
    bool Start(PadServerSetup setup);
    bool Started() const { return ListenFd >= 0; }
    int Port() const { return BoundPort; }
    const std::string& Key() const { return Setup.Key; }

    // Queued on the pad thread: clears the slot and drops its phone with the kicked message.
    void Disconnect(int slot);
    // The pad thread's context object: work queued on it runs on the pad thread.
    QObject* Queue() const { return Context.get(); }
    // What the server holds now, counted on the pad thread: open connections and the bytes
    // waiting in their inboxes (tests and benchmarks watch that nothing piles up).
    struct Usage {
        size_t Connections = 0;
        size_t Buffered = 0; // read and not yet handled
        size_t Queued = 0;   // waiting to be written
    };
    Usage CurrentUsage() const;
    size_t Connections() const { return CurrentUsage().Connections; }

  private:
    struct Connection;
    void Accept();
    bool Admit(uint32_t address);
    void RestAccepting();
    void DropLater(Connection* connection, int delayMs, bool onlyBeforeHead);
    bool Send(Connection* connection, std::string_view bytes);
    void Readable(Connection* connection);
    void ReadHead(Connection* connection);
    bool RunFrames(Connection* connection);
    void PlainClose(Connection* connection);
    void Drop(Connection* connection);
    void Perform(const PadAction& action);
    Connection* Find(const PadClient* client) const;
    std::string CurrentPage();

    PadSessions& Sessions;
    std::function<double()> Clock;
    PadServerSetup Setup;
    int ListenFd = -1;
    int BoundPort = 0;
    uint64_t NextSerial = 0;
    QThread Thread;
    std::unique_ptr<QObject> Context;
    std::unique_ptr<QSocketNotifier> Accepting;
    std::map<int, std::unique_ptr<Connection>> Clients; // pad thread only
};

} // namespace veltrano::phonepad
