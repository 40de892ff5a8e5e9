#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace {
// The first program may still be starting; a later one waits this long for it to listen.
constexpr int HandOverMilliseconds = 10'000;
constexpr qsizetype LongestPath = 64 * 1024;
} // namespace

VLTSingleInstance::VLTSingleInstance(const QString& supportFolder)
    : name("veltrano-" + QString::number(::getuid()) + "-" +
           QCryptographicHash::hash(QDir(supportFolder).absolutePath().toUtf8(), QCryptographicHash::Sha256)
               .toHex()
               .left(16)),
      lock(supportFolder + "/veltrano.lock") {}

bool VLTSingleInstance::claim(const QString& cartridge, std::function<void(const QString&)> opened) {
    if (!lock.tryLock(0)) return handOver(cartridge);
    // The lock is ours, so a socket left by a program that died is stale.
    QLocalServer::removeServer(name);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // This copy still runs; a later one will not find it, which is no worse than before.
        server.reset();
        return true;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this, opened] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, opened] {
                if (socket->bytesAvailable() > LongestPath) return socket->abort();
                if (!socket->canReadLine()) return;
                const QString path = QString::fromUtf8(socket->readLine()).chopped(1);
                socket->write("ok\n");
                socket->disconnectFromServer();
                opened(path);
            });
        }
    });
    return true;
}

bool VLTSingleInstance::handOver(const QString& cartridge) {
    const QDeadlineTimer deadline(HandOverMilliseconds);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(1000)) {
            socket.write(cartridge.toUtf8() + "\n");
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            }
            if (socket.readLine() == "ok\n") return false;
        }
        QThread::msleep(100);
    }
    failure = "another Veltrano holds " + lock.fileName() + " but does not answer";
    return false;
}
