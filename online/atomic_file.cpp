/*
 * Writes a whole file by way of a temporary sibling. mkstemp makes a unique name from the target's
 * path plus six characters, the requested mode is set, the bytes go in, an fsync follows unless
 * Cached is asked for, and the descriptor is closed. Write then renames the temporary over the
 * target, replacing any file there, while WriteNew hard-links it to the target, which fails when
 * the name exists, and then unlinks the temporary in every case. On any failure the temporary is
 * removed and the target keeps its old content.
 */
#include "online/atomic_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loops because write may take fewer bytes than asked; EINTR retries the same chunk, and zero or
// any other error gives up.
bool WriteAll(int descriptor, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return false;
        written += step;
    }
    return true;
}

// The bytes in a new temporary file beside `path`; its name, or nothing when any step failed.
std::optional<QByteArray> Temporary(const QString& path, const QByteArray& bytes, unsigned mode,
                                    VLTAtomicFile::Durability durability) {
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return std::nullopt;
    // The && chain stops at the first failure, so a failed fchmod skips the write and a failed
    // write skips fsync; Cached never calls fsync.
    const bool written = ::fchmod(descriptor, mode) == 0 && WriteAll(descriptor, bytes) &&
                         (durability == VLTAtomicFile::Durability::Cached || ::fsync(descriptor) == 0);
    if (::close(descriptor) != 0 || !written) {
        ::unlink(temporary.constData());
        return std::nullopt;
    }
    return temporary;
}

} // namespace

bool VLTAtomicFile::Write(const QString& path, const QByteArray& bytes, unsigned mode,
                          Durability durability) {
    const auto temporary = Temporary(path, bytes, mode, durability);
    if (!temporary) return false;
    if (::rename(temporary->constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary->constData());
        return false;
    }
    return true;
}

bool VLTAtomicFile::WriteNew(const QString& path, const QByteArray& bytes, unsigned mode) {
    const auto temporary = Temporary(path, bytes, mode, Durability::Flushed);
    if (!temporary) return false;
    // A hard link fails when the name is taken, where a rename would replace the file there.
    const bool linked = ::link(temporary->constData(), QFile::encodeName(path).constData()) == 0;
    ::unlink(temporary->constData());
    return linked;
}
