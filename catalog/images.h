// The catalog's cover and screenshot pictures, fetched from the web and kept in memory for the life
// of the process and on disk (the user's cache folder) across runs. Drawing code asks for a picture
// on every paint; the first request starts a load and the view is asked to redraw when the picture
// arrives. Nothing here reports errors: a picture that cannot be had is simply absent.
#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>

class QWidget;

class VLTImages {
  public:
    // The picture at `url` when memory holds it, else a null image. Otherwise, unless a load of
    // this address is already under way, starts one: the disk copy is shown as soon as it is read,
    // and the address is fetched again in any case; the server's picture replaces the disk copy
    // only when its bytes differ, and a failed fetch leaves both copies as they were. After a
    // failed fetch the address is not asked for again for RetryAfter. `view` is asked to redraw
    // when a new picture reaches memory, if it still exists then. Main thread only.
    static QImage image(const QString& url, QWidget* view);
    // True while a load of `url` is under way: its disk copy is being read or its fetch has not
    // ended. Main thread only.
    static bool loading(const QString& url);
    // True when no load is under way at all. Main thread only.
    static bool idle();

    // Long enough that redraws (several a second while a download runs) do not hammer a server
    // that refused a picture; short enough that one that failed offline comes back soon.
    static constexpr std::chrono::seconds RetryAfter{60};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The monotonic clock retries are timed on (steady_clock by default); tests move their own.
    static void useClock(Clock now);

    // The cache file of `url`: the cache folder (created on every call, failures ignored) followed
    // by the first 12 bytes of the SHA-256 of the address's UTF-8 bytes in lower-case hexadecimal.
    static QString diskPath(const QString& url);

    // The disk copies stay under this many bytes: each new one written removes the least recently
    // used ones (a copy read counts as used) beyond it. A catalog's covers fit many times over.
    static constexpr qint64 DiskLimit = 64 * 1024 * 1024;
    // Removes the least recently used disk copies until the rest take at most `limit` bytes.
    static void trimDisk(qint64 limit);
};
