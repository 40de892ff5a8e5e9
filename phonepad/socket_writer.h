// What one non-blocking socket of the pad thread still has to send. Bytes leave at once when the
// socket takes them; the rest waits here and goes out when the socket becomes writable. A peer
// that stops reading cannot hold the pad thread or grow the queue without bound: once more than
// the limit waits, Send refuses and the owner drops the connection (a phone then reconnects and
// takes its slot back).
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace veltrano::phonepad {

// Far more than a phone's answers between two of its reads, far less than memory to worry
// about with sixty-four connections.
constexpr size_t OutboxLimit = 64 * 1024;

class SocketWriter {
  public:
    // `failed` runs on the pad thread when a queued write finds the peer gone; `drained` when
    // the queue has emptied after waiting.
    SocketWriter(int fd, QObject* context, std::function<void()> failed, std::function<void()> drained = {});
    ~SocketWriter();
    SocketWriter(const SocketWriter&) = delete;
    SocketWriter& operator=(const SocketWriter&) = delete;

    // Sends or queues the bytes whole. False when the peer is gone or already has more than the
    // limit waiting: the connection is to be dropped. A message is never cut, so what one send
    // queues may pass the limit once.
    bool Send(std::string_view bytes);
    size_t Pending() const { return Queue.size() - Sent; }
    // No more writes: the owner is dropping the connection.
    void Stop();

  private:
    bool Flush();
    void Writable();

    int Fd;
    std::function<void()> Failed, Drained;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::string Queue;
    size_t Sent = 0; // bytes at the front of Queue already written
    bool Stopped = false;
};

} // namespace veltrano::phonepad
