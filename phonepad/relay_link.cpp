/*
 * Runs the relay side on the pad thread. Connect opens the WebSocket for the room, Received turns
 * relay commands into pipe opens, forwards and closes, and PipeReadable carries the pad server's
 * replies back as RelayForward messages. Relay, Watch, Seen, Wait and Pipes are touched only from
 * work on Queue, which is why Start and the destructor hop onto it. Each handler compares its
 * socket with Relay, so signals from a socket already dropped are ignored. A lost link closes
 * every pipe and calls Connect again after a wait that doubles up to WaitLimit.
 */
#include "phonepad/relay_link.h"

#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>
#include <array>
#include <sys/socket.h>
#include <syslog.h>
#include <utility>

#include "config/configuration.h"
#include "contract/relay.h"
#include "phonepad/pad_http.h"
#include "phonepad/pad_socket.h"
#include "phonepad/pad_thread.h"
#include "phonepad/relay_messages.h"
#include "phonepad/socket_writer.h"
#include "phonepad/ws_frames.h"
#include "websocket/frames.h"

namespace veltrano::phonepad {

namespace {

// Upper bound, in seconds, of the wait before reconnecting.
constexpr double WaitLimit = 60;
// The most one recv takes per readable notification.
constexpr size_t ReadSize = 4096;

} // namespace

// Inbox holds bytes from the server that are not yet parsed; Open becomes true once the head of
// the server's upgrade answer has been consumed.
struct RelayLink::Pipe {
    int Fd = -1;
    std::unique_ptr<QSocketNotifier> Source;
    // The pad server reads the pipe on this same thread: a write that waited for it would wait
    // for ever, so what the server has not taken yet queues here.
    std::unique_ptr<SocketWriter> Writer;
    std::string Inbox;
    bool Open = false;
};

RelayLink::RelayLink(QObject* queue, std::function<double()> clock) : Queue(queue), Clock(std::move(clock)) {}

RelayLink::~RelayLink() {
    // Pipes, notifiers and sockets belong to the pad thread, so teardown runs there and the caller
    // waits for it.
    OnQueue(Queue, [this] {
        // The relay is not told: the link itself is about to go.
        while (!Pipes.empty())
            PipeClose(Pipes.begin()->first, false);
        // Cleared first, so the link's own disconnection is not taken for a lost relay.
        delete std::exchange(Relay, nullptr);
        delete Watch;
    });
}

std::string RelayLink::Prefix() {
    // A relay set in the configuration wins over the built-in default.
    if (const std::optional<QString>& relay = VLTConfig().relay) return relay->toStdString();
    return VELTRANO_DEFAULT_RELAY;
}

void RelayLink::Start(RelaySetup setup) {
    QMetaObject::invokeMethod(
        Queue,
        [this, setup = std::move(setup)] {
            // Setup is stored on the pad thread before Connect reads it.
            Setup = setup;
            Connect();
        },
        Qt::QueuedConnection);
}

void RelayLink::Connect() {
    // Does nothing while a link exists, connecting or open, or when the configuration turns the
    // relay off.
    if (Relay != nullptr || VLTConfig().noRelay) return;
    Relay = new QWebSocket();
    // Each handler captures this socket so it can later compare it with Relay.
    QWebSocket* socket = Relay;
    QObject::connect(socket, &QWebSocket::textMessageReceived, Queue,
                     [this, socket](const QString& text) { Received(socket, text.toUtf8()); });
    // Binary messages mean nothing to us but still show the relay is alive.
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, Queue,
                     [this, socket] { Received(socket, {}); });
    QObject::connect(socket, &QWebSocket::pong, Queue, [this, socket] {
        // A pong only proves the link is alive; it does not reset the reconnection wait.
        if (socket == Relay) Seen = Clock();
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), Queue,
                     [this, socket] { Lost(socket, socket->errorString()); });
    QObject::connect(socket, &QWebSocket::disconnected, Queue, [this, socket] { Lost(socket, "closed"); });
    // The room's name is the key's digest, which phones know too; the key itself proves to the
    // relay that this is the room's computer.
    QNetworkRequest request(QUrl(QString::fromStdString(Setup.Prefix + RoomName(Setup.Key))));
    request.setRawHeader(contract::RelayKeyHeader, QByteArray::fromStdString(Setup.Key));
    socket->open(request);
    // The silence limit counts from the attempt: a link that never opens is dropped by Tick after
    // SilenceLimit seconds, 45 by default.
    Seen = Clock();
    Log("connecting");
    // The timer is made once and kept across reconnections; Tick does nothing while there is no
    // link.
    if (Watch == nullptr) {
        Watch = new QTimer();
        Watch->setInterval(Setup.KeepAliveMs);
        QObject::connect(Watch, &QTimer::timeout, Queue, [this] { Tick(); });
        Watch->start();
    }
}

void RelayLink::Received(QWebSocket* socket, const QByteArray& message) {
    if (socket != Relay) return;
    // Any message from the relay restarts the backoff, so the next loss waits 4 seconds.
    Wait = 2;
    Seen = Clock();
    const RelayCommand command = ReadRelayCommand(message);
    switch (command.What) {
    case RelayCommand::Kind::Open: PipeOpen(command.Id); break;
    case RelayCommand::Kind::Message: Forward(command.Id, command.Text); break;
    case RelayCommand::Kind::Close: PipeClose(command.Id, false); break;
    case RelayCommand::Kind::Ignored: break;
    }
}

void RelayLink::Lost(QWebSocket* socket, const QString& reason) {
    if (socket != Relay) return;
    Log(reason.isEmpty() ? "closed" : reason);
    // Relay is cleared before close, so the disconnected signal that close may raise fails the
    // socket check in Lost.
    Relay = nullptr;
    socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    // Deleted later because this may run inside one of the socket's own signals.
    socket->deleteLater();
    while (!Pipes.empty())
        PipeClose(Pipes.begin()->first, false);
    // The wait goes 4, 8, 16, 32, then min(64, 60) = 60, and stays 60.
    Wait = std::min(Wait * 2, WaitLimit);
    QTimer::singleShot(int(Wait * 1000), Queue, [this] { Connect(); });
}

void RelayLink::Tick() {
    if (Relay == nullptr) return;
    // With the defaults, a ping goes out every 15 seconds, and more than 45 seconds without any
    // message or pong drops the link.
    if (Clock() - Seen > Setup.SilenceLimit) {
        Lost(Relay, "silent");
        return;
    }
    Relay->ping();
}

void RelayLink::Send(const QByteArray& message) {
    if (Relay != nullptr) Relay->sendTextMessage(QString::fromUtf8(message));
}

void RelayLink::PipeOpen(int64_t id) {
    // An open for an id already in use replaces the old pipe without telling the relay.
    PipeClose(id, false);
    const int fd = ConnectLoopback(Setup.Port);
    if (fd < 0) {
        // The relay hears at once that this pipe is closed.
        Send(RelayClose(id));
        return;
    }
    auto pipe = std::make_unique<Pipe>();
    pipe->Fd = fd;
    pipe->Source = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(pipe->Source.get(), &QSocketNotifier::activated, Queue,
                     [this, id] { PipeReadable(id); });
    // The connection may still be under way; the handshake waits in the queue until it is made.
    pipe->Writer = std::make_unique<SocketWriter>(fd, Queue, [this, id] { PipeClose(id, true); });
    // The reference is taken before the move into Pipes; the Pipe stays at the same heap address,
    // so the reference remains valid.
    SocketWriter& writer = *pipe->Writer;
    Pipes[id] = std::move(pipe);
    // If the writer refuses the handshake, the pipe is closed and the relay told.
    if (!writer.Send(PipeHandshake(Setup.Key))) PipeClose(id, true);
}

void RelayLink::PipeReadable(int64_t id) {
    const auto entry = Pipes.find(id);
    if (entry == Pipes.end()) return;
    Pipe& pipe = *entry->second;
    char buffer[ReadSize];
    const ssize_t got = recv(pipe.Fd, buffer, sizeof buffer, 0);
    // Zero or less closes the pipe and tells the relay.
    if (got <= 0) {
        PipeClose(id, true);
        return;
    }
    pipe.Inbox.append(buffer, size_t(got));
    // Before the upgrade, the bytes are the server's HTTP answer rather than frames.
    if (!pipe.Open) {
        // The pad server's answer to the pipe's upgrade: its head ends the way a phone's does.
        const HeadScan scan = ScanHead(pipe.Inbox);
        // An incomplete head waits for the next notification.
        if (scan.State == HeadScan::Status::Incomplete) return;
        if (scan.State == HeadScan::Status::TooLong) {
            PipeClose(id, true);
            return;
        }
        // Bytes after the head may already hold frames, so the loop below runs at once.
        pipe.Inbox.erase(0, scan.Consumed);
        pipe.Open = true;
    }
    for (;;) {
        websocket::Frame frame = websocket::NextFrame(pipe.Inbox, websocket::ServerFrames);
        if (frame.State == websocket::Frame::Status::Wait) return;
        if (frame.State == websocket::Frame::Status::Refused) {
            PipeClose(id, true);
            return;
        }
        pipe.Inbox.erase(0, frame.Size);
        // Frames that are not text are consumed and dropped.
        if (frame.Opcode != websocket::Text) continue;
        // Text that is not valid UTF-8 is forwarded as empty text, since the relay message carries
        // it as a JSON string.
        if (!QByteArrayView(frame.Payload.data(), qsizetype(frame.Payload.size())).isValidUtf8())
            frame.Payload.clear();
        Send(RelayForward(id, frame.Payload));
    }
}

void RelayLink::PipeClose(int64_t id, bool notify) {
    const auto entry = Pipes.find(id);
    if (entry == Pipes.end()) return;
    // The pipe is taken out of the map first, so any further PipeClose for this id finds nothing.
    std::unique_ptr<Pipe> pipe = std::move(entry->second);
    Pipes.erase(entry);
    // Shutdown ends the connection now; the descriptor stays open until FreeLater closes it, so
    // its number is not reused while a handler may still hold it.
    shutdown(pipe->Fd, SHUT_RDWR);
    pipe->Source->setEnabled(false);
    pipe->Writer->Stop();
    const int fd = pipe->Fd;
    FreeLater(Queue, fd, std::move(pipe));
    // The relay is told only when the close started on this side.
    if (notify) Send(RelayClose(id));
}

void RelayLink::Forward(int64_t id, const std::string& text) {
    const auto entry = Pipes.find(id);
    // Text for an unknown pipe, or text over PhonePayloadLimit, is dropped without telling the
    // relay.
    if (entry == Pipes.end() || text.size() > PhonePayloadLimit) return;
    // The pipe is a client of the pad server, so each frame it sends is masked, and each gets a
    // fresh mask from the system random generator.
    const uint32_t random = QRandomGenerator::system()->generate();
    const std::array<uint8_t, 4> mask{uint8_t(random), uint8_t(random >> 8), uint8_t(random >> 16),
                                      uint8_t(random >> 24)};
    // A phone that sends faster than the server takes its messages loses its pipe, and rejoins.
    if (!entry->second->Writer->Send(websocket::EncodeMaskedFrame(websocket::Text, text, mask)))
        PipeClose(id, true);
}

void RelayLink::Log(const QString& text) const {
    if (!Setup.Log) return;
    // The log is opened on every call, so the ident and the PID option are always set before
    // writing.
    openlog("veltrano", LOG_PID, LOG_USER);
    syslog(LOG_INFO, "relay: %s", text.toUtf8().constData());
}

} // namespace veltrano::phonepad
