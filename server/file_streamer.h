// Sends part of a file to a socket with sendfile(2): the bytes go from the page cache to the
// socket without passing through the hub's memory, as fast as the client takes them. The socket
// is non-blocking (Qt's); while the client is slow, a write notifier waits for room. The socket's
// own QTcpSocket must have nothing left to write while a streamer runs.
#pragma once

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace hub {

class FileStreamer : public QObject {
    Q_OBJECT
  public:
    FileStreamer(qintptr socket, std::shared_ptr<QFile> file, qint64 offset, qint64 length, QObject* parent);
    void start();

  signals:
    void progressed();
    // All sent (true), or the socket or the file failed (false).
    void finished(bool sent);

  private:
    void pump();

    const int Socket;
    std::shared_ptr<QFile> File;
    off_t Offset;
    qint64 Remaining;
    QSocketNotifier Writable;
};

} // namespace hub
