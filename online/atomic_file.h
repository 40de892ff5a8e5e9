// Whole-file replacement that a crash or a kill cannot tear: the new content goes to a temporary
// file beside the target, is flushed to the disk (unless asked not to), and is renamed over the
// target in one step. A
// reader (or the next start of the application) sees either the old file or the new one, whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace VLTAtomicFile {

enum class Durability {
    // Flushed to the disk before the rename, so even a power cut leaves the old file or the new one
    // (cards, the account).
    Flushed,
    // Left to the system's own write-back: a kill still leaves one whole file, a power cut may
    // leave an empty one. For records that are rebuilt when they do not read back (card sync
    // records), where a flush would only slow a game's start.
    Cached,
};

// Replaces `path` with `bytes`. The temporary file is created with `mode` (and set to it again,
// whatever the umask) before anything is written into it, so a secret never sits in a file others
// can read. False when any step failed; the old file is then untouched.
bool Write(const QString& path, const QByteArray& bytes, unsigned mode = 0644,
           Durability durability = Durability::Flushed);

// Creates `path` whole with `bytes`, flushed, and never replaces a file already there: false when
// `path` exists (or any step failed). For backups, which nothing may overwrite.
bool WriteNew(const QString& path, const QByteArray& bytes, unsigned mode = 0644);

} // namespace VLTAtomicFile
