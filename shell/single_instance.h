// One Veltrano per support folder: the first program to start takes a lock in the folder and
// listens on a local socket; a later one hands it the cartridge from its own command line (or
// nothing) and leaves, and the first brings its window to the front and plays that cartridge.
// Two copies would otherwise write the same library, cards and account.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class VLTSingleInstance {
  public:
    // `supportFolder` names the lock and the socket.
    explicit VLTSingleInstance(const QString& supportFolder);

    // True when this program is the first: it then listens, and calls `opened` with each
    // cartridge path a later launch hands over ("" for none). False when another one runs and took
    // `cartridge` (an absolute path, or ""); false too when it could not be reached, with the
    // reason in error().
    bool claim(const QString& cartridge, std::function<void(const QString&)> opened);
    QString error() const { return failure; }

  private:
    bool handOver(const QString& cartridge);

    QString name;
    QLockFile lock;
    std::unique_ptr<QLocalServer> server;
    QString failure;
};
