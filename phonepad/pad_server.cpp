#include "phonepad/pad_server.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

#include "config/configuration.h"
#include "phonepad/pad_http.h"
#include "phonepad/pad_messages.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/pad_socket.h"
#include "phonepad/pad_thread.h"
#include "phonepad/socket_writer.h"
#include "phonepad/ws_frames.h"
#include "websocket/frames.h"

namespace veltrano::phonepad {

namespace {

constexpr size_t ReadSize = 4096;

} // namespace

struct PadServer::Connection {
    PadClient Session;
    uint64_t Serial = 0;
    uint32_t Address = 0;
    std::unique_ptr<QSocketNotifier> Source;
    std::unique_ptr<SocketWriter> Writer;
    std::string Inbox;
    bool Ws = false;
    bool Closing = false;
};

PadServer::PadServer(PadSessions& sessions, std::function<double()> clock)
    : Sessions(sessions), Clock(std::move(clock)), Context(std::make_unique<QObject>()) {
    Thread.setObjectName("phonepad");
}

PadServer::~PadServer() {
    if (!Started()) return;
    OnQueue(Context.get(), [this] {
        while (!Clients.empty())
            Drop(Clients.begin()->second.get());
        Accepting.reset();
    });
    // The queued closes of dropped clients run before the loop ends.
    QMetaObject::invokeMethod(
        Context.get(), [this] { Thread.quit(); }, Qt::QueuedConnection);
    Thread.wait();
    close(ListenFd);
}

bool PadServer::Start(PadServerSetup setup) {
    if (Started()) return true;
    const Listening listening = ListenOnFirstFreePort();
    if (listening.Fd < 0) return false;
    Setup = std::move(setup);
    ListenFd = listening.Fd;
    BoundPort = listening.Port;
    Context->moveToThread(&Thread);
    Thread.start();
    OnQueue(Context.get(), [this] {
        Accepting = std::make_unique<QSocketNotifier>(ListenFd, QSocketNotifier::Read);
        QObject::connect(Accepting.get(), &QSocketNotifier::activated, Context.get(), [this] { Accept(); });
    });
    return true;
}

PadServer::Usage PadServer::CurrentUsage() const {
    Usage usage;
    OnQueue(Context.get(), [this, &usage] {
        usage.Connections = Clients.size();
        for (const auto& [fd, connection] : Clients) {
            usage.Buffered += connection->Inbox.size();
            usage.Queued += connection->Writer->Pending();
        }
    });
    return usage;
}

void PadServer::Disconnect(int slot) {
    if (!Started()) return;
    QMetaObject::invokeMethod(
        Context.get(),
        [this, slot] {
            PadClient* holder = Sessions.Disconnect(slot);
            if (holder == nullptr) return;
            Perform({PadAction::Kind::Send, holder, KickedMessage("")});
            Perform({PadAction::Kind::Drop, holder, {}});
        },
        Qt::QueuedConnection);
}

void PadServer::Accept() {
    for (;;) {
        const Accepted accepted = AcceptClient(ListenFd);
        if (accepted.OutOfFiles) {
            RestAccepting();
            return;
        }
        if (accepted.Fd < 0) return;
        if (!Admit(accepted.Address)) {
            close(accepted.Fd);
            continue;
        }
        const int fd = accepted.Fd;
        auto connection = std::make_unique<Connection>();
        connection->Session.Fd = fd;
        connection->Serial = ++NextSerial;
        connection->Address = accepted.Address;
        Connection* raw = connection.get();
        connection->Source = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(raw->Source.get(), &QSocketNotifier::activated, Context.get(),
                         [this, raw] { Readable(raw); });
        // A plain answer is followed by the write side's shutdown once it has all left.
        connection->Writer = std::make_unique<SocketWriter>(
            fd, Context.get(), [this, raw] { Drop(raw); },
            [raw] {
                if (raw->Closing) shutdown(raw->Session.Fd, SHUT_WR);
            });
        Clients[fd] = std::move(connection);
        DropLater(raw, Setup.HeadDeadlineMs, true);
    }
}

// Room for one more connection from this address (pad_admission.h), made by dropping a waiting
// one when the server is full.
bool PadServer::Admit(uint32_t address) {
    std::vector<HeldConnection> held;
    held.reserve(Clients.size());
    for (const auto& [fd, connection] : Clients)
        held.push_back({connection->Serial, connection->Address, connection->Ws});
    const Admission admission = phonepad::Admit(held, address, Setup.Limits);
    if (admission.Evict)
        for (const auto& [fd, connection] : Clients)
            if (connection->Serial == *admission.Evict) {
                Drop(connection.get());
                break;
            }
    return admission.Admit;
}

// Out of descriptors, the pending connection stays in the listening socket's queue and the socket
// stays readable: accepting rests a moment instead of failing again as fast as it can.
void PadServer::RestAccepting() {
    Accepting->setEnabled(false);
    QTimer::singleShot(Setup.AcceptPauseMs, Context.get(), [this] {
        if (Accepting) Accepting->setEnabled(true);
    });
}

void PadServer::Readable(Connection* connection) {
    char buffer[ReadSize];
    const ssize_t got = recv(connection->Session.Fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        Drop(connection);
        return;
    }
    if (connection->Closing) return;
    connection->Inbox.append(buffer, size_t(got));
    if (!connection->Ws) {
        ReadHead(connection);
    } else if (!RunFrames(connection)) {
        Drop(connection);
    }
}

void PadServer::ReadHead(Connection* connection) {
    const HeadScan scan = ScanHead(connection->Inbox);
    if (scan.State == HeadScan::Status::Incomplete) return;
    if (scan.State == HeadScan::Status::TooLong) {
        PlainClose(connection);
        return;
    }
    const Answer answer = Respond(scan.Head, Setup.Key, [this] { return CurrentPage(); });
    connection->Inbox.erase(0, scan.Consumed);
    if (!answer.Upgrade) {
        // A page not taken within the grace period goes with the connection.
        connection->Closing = true;
        if (Send(connection, answer.Bytes)) PlainClose(connection);
        return;
    }
    connection->Ws = true;
    if (!Send(connection, answer.Bytes) ||
        !Send(connection, websocket::EncodeFrame(websocket::Text, MacMessage(Setup.ComputerName))))
        return;
    if (!RunFrames(connection)) Drop(connection);
}

bool PadServer::RunFrames(Connection* connection) {
    struct Sink final : FrameSink {
        PadServer& Server;
        Connection& Client;
        Sink(PadServer& server, Connection& client) : Server(server), Client(client) {}
        void OnText(std::string_view payload) override {
            // Frames that followed a message which ended this very connection mean nothing.
            if (Server.Find(&Client.Session) == nullptr) return;
            for (const PadAction& action :
                 Server.Sessions.HandleText(Client.Session, payload, Server.Clock()))
                Server.Perform(action);
        }
        void OnPing(std::string_view payload) override {
            if (Server.Find(&Client.Session) != nullptr)
                Server.Send(&Client, websocket::EncodeFrame(websocket::Pong, payload));
        }
    } sink(*this, *connection);
    return Frames(connection->Inbox, sink);
}

void PadServer::Perform(const PadAction& action) {
    Connection* target = Find(action.Client);
    if (target == nullptr) return;
    if (action.What == PadAction::Kind::Send)
        Send(target, websocket::EncodeFrame(websocket::Text, action.Text));
    else
        Drop(target);
}

// Sends or queues; a connection that has stopped taking what it is sent is dropped. False then.
bool PadServer::Send(Connection* connection, std::string_view bytes) {
    if (connection->Writer->Send(bytes)) return true;
    Drop(connection);
    return false;
}

PadServer::Connection* PadServer::Find(const PadClient* client) const {
    const auto entry = Clients.find(client->Fd);
    if (entry == Clients.end() || &entry->second->Session != client) return nullptr;
    return entry->second.get();
}

// The write side shuts once the answer has left; the phone then closes its side, or the
// connection goes when the grace period ends.
void PadServer::PlainClose(Connection* connection) {
    connection->Closing = true;
    if (connection->Writer->Pending() == 0) shutdown(connection->Session.Fd, SHUT_WR);
    DropLater(connection, Setup.FinishMs, false);
}

// Drops the connection after a delay unless it has gone by then (its descriptor may name a newer
// one); with onlyBeforeHead, only when its request head has still not been answered.
void PadServer::DropLater(Connection* connection, int delayMs, bool onlyBeforeHead) {
    QTimer::singleShot(delayMs, Context.get(),
                       [this, fd = connection->Session.Fd, serial = connection->Serial, onlyBeforeHead] {
                           const auto entry = Clients.find(fd);
                           if (entry == Clients.end() || entry->second->Serial != serial) return;
                           Connection* found = entry->second.get();
                           if (onlyBeforeHead && (found->Ws || found->Closing)) return;
                           Drop(found);
                       });
}

void PadServer::Drop(Connection* connection) {
    const auto entry = Clients.find(connection->Session.Fd);
    if (entry == Clients.end() || entry->second.get() != connection) return;
    std::unique_ptr<Connection> owned = std::move(entry->second);
    Clients.erase(entry);
    Sessions.Release(owned->Session, Clock());
    shutdown(owned->Session.Fd, SHUT_WR);
    owned->Source->setEnabled(false);
    owned->Writer->Stop();
    const int fd = owned->Session.Fd;
    FreeLater(Context.get(), fd, std::move(owned));
}

std::string PadServer::CurrentPage() {
    // A page developer sees each edit of their file on the next request; a failed read keeps
    // the page there was.
    if (const std::optional<QString>& replacement = VLTConfig().padPage) {
        QFile page(*replacement);
        if (page.open(QIODevice::ReadOnly)) Setup.Page = page.readAll().toStdString();
    }
    return Setup.Page;
}

} // namespace veltrano::phonepad
