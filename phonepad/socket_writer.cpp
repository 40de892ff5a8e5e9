/*
 * Keeps one socket's unsent bytes in a single string with an offset for the part already written.
 * Send writes at once when nothing waits and otherwise only appends. A write notifier is on while
 * bytes remain, and through it Writable flushes the rest on the context's thread. Stop drops
 * everything and refuses later sends.
 */
#include "phonepad/socket_writer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>

namespace veltrano::phonepad {

SocketWriter::SocketWriter(int fd, QObject* context, std::function<void()> failed,
                           std::function<void()> drained)
    : Fd(fd), Failed(std::move(failed)), Drained(std::move(drained)),
      Notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write)) {
    Notifier->setEnabled(false);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, context, [this] { Writable(); });
}

SocketWriter::~SocketWriter() = default;

bool SocketWriter::Send(std::string_view bytes) {
    if (Stopped || Pending() > OutboxLimit) return false;
    // With bytes already waiting the notifier is on, so new bytes only join the queue; writing
    // them now would put them ahead of older bytes still unsent.
    const bool waiting = Pending() > 0;
    Queue.append(bytes);
    if (waiting) return true;
    if (!Flush()) return false;
    Notifier->setEnabled(Pending() > 0);
    return true;
}

void SocketWriter::Stop() {
    Stopped = true;
    Notifier->setEnabled(false);
    Queue.clear();
    Sent = 0;
}

// Writes what the socket takes now; false when the peer is gone.
bool SocketWriter::Flush() {
    while (Pending() > 0) {
        const ssize_t sent = send(Fd, Queue.data() + Sent, Pending(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        // EAGAIN means the socket is full, not that the peer is gone: the rest stays queued for
        // the notifier.
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        Sent += size_t(sent);
    }
    Queue.clear();
    Sent = 0;
    return true;
}

void SocketWriter::Writable() {
    if (Stopped) return;
    if (!Flush()) {
        Notifier->setEnabled(false);
        Failed();
        return;
    }
    if (Pending() > 0) return;
    Notifier->setEnabled(false);
    if (Drained) Drained();
}

} // namespace veltrano::phonepad
