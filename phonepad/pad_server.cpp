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
#include "phonepad/ws_frames.h"

namespace veltrano::phonepad {

namespace {

constexpr size_t ReadSize = 4096;

} // namespace

struct PadServer::Connection {
    PadClient Session;
    uint64_t Serial = 0;
    std::unique_ptr<QSocketNotifier> Source;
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
        for (const auto& [fd, connection] : Clients)
            usage.Buffered += connection->Inbox.size();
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
    for (int fd = AcceptClient(ListenFd); fd >= 0; fd = AcceptClient(ListenFd)) {
        auto connection = std::make_unique<Connection>();
        connection->Session.Fd = fd;
        connection->Serial = ++NextSerial;
        connection->Source = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection* raw = connection.get();
        QObject::connect(raw->Source.get(), &QSocketNotifier::activated, Context.get(),
                         [this, raw] { Readable(raw); });
        Clients[fd] = std::move(connection);
    }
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
    SendBytes(connection->Session.Fd, answer.Bytes);
    if (!answer.Upgrade) {
        PlainClose(connection);
        return;
    }
    connection->Ws = true;
    SendBytes(connection->Session.Fd, EncodeFrame(Text, MacMessage(Setup.ComputerName)));
    if (!RunFrames(connection)) Drop(connection);
}

bool PadServer::RunFrames(Connection* connection) {
    struct Sink final : FrameSink {
        PadServer& Server;
        Connection& Client;
        Sink(PadServer& server, Connection& client) : Server(server), Client(client) {}
        void OnText(std::string_view payload) override {
            for (const PadAction& action :
                 Server.Sessions.HandleText(Client.Session, payload, Server.Clock()))
                Server.Perform(action);
        }
        void OnPing(std::string_view payload) override {
            SendBytes(Client.Session.Fd, EncodeFrame(Pong, payload));
        }
    } sink(*this, *connection);
    return Frames(connection->Inbox, sink);
}

void PadServer::Perform(const PadAction& action) {
    Connection* target = Find(action.Client);
    if (target == nullptr) return;
    if (action.What == PadAction::Kind::Send)
        SendBytes(target->Session.Fd, EncodeFrame(Text, action.Text));
    else
        Drop(target);
}

PadServer::Connection* PadServer::Find(const PadClient* client) const {
    const auto entry = Clients.find(client->Fd);
    if (entry == Clients.end() || &entry->second->Session != client) return nullptr;
    return entry->second.get();
}

void PadServer::PlainClose(Connection* connection) {
    connection->Closing = true;
    shutdown(connection->Session.Fd, SHUT_WR);
    QTimer::singleShot(Setup.FinishMs, Context.get(),
                       [this, fd = connection->Session.Fd, serial = connection->Serial] {
                           const auto entry = Clients.find(fd);
                           if (entry != Clients.end() && entry->second->Serial == serial)
                               Drop(entry->second.get());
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
