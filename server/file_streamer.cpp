/*
 * Drives one sendfile transfer from a file to a non-blocking socket: start() pumps at once, and
 * when the socket's buffer is full the write notifier is armed so that pump() resumes once there
 * is room. Offset is advanced by sendfile itself, and finished() reports the end.
 */
#include "server/file_streamer.h"

#include <cerrno>
#include <sys/sendfile.h>

namespace hub {

FileStreamer::FileStreamer(qintptr socket, std::shared_ptr<QFile> file, qint64 offset, qint64 length,
                           QObject* parent)
    : QObject(parent), Socket(int(socket)), File(std::move(file)), Offset(offset), Remaining(length),
      Writable(socket, QSocketNotifier::Write) {
    // Kept off until a send would block; an almost always writable socket would otherwise wake the
    // loop for nothing.
    Writable.setEnabled(false);
    connect(&Writable, &QSocketNotifier::activated, this, &FileStreamer::pump);
}

void FileStreamer::start() {
    pump();
}

void FileStreamer::pump() {
    Writable.setEnabled(false);
    while (Remaining > 0) {
        const ssize_t sent =
            ::sendfile(Socket, File->handle(), &Offset, size_t(qMin<qint64>(Remaining, 1 << 30)));
        if (sent > 0) {
            Remaining -= sent;
            emit progressed();
            continue;
        }
        // EINTR simply retries. EAGAIN waits for writability, and any other error falls through to
        // finished(false).
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno == EAGAIN) {
            Writable.setEnabled(true);
            return;
        }
        // 0: the file shrank under us, and the promised length can no longer be kept.
        emit finished(false);
        return;
    }
    emit finished(true);
}

} // namespace hub
