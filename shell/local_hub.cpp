#include "shell/local_hub.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpServer>
#include <csignal>
#include <sys/prctl.h>

#include "catalog/library.h"

namespace {

constexpr const char* PortFile = "/local-port";
// The hub answers within a fraction of a second; the bound is for a machine under heavy load.
constexpr int StartMilliseconds = 15'000;

// The installed file beside the program, else the build folder's.
QString Existing(const QString& installed, const char* built) {
    return QFileInfo::exists(installed) ? installed : QString(built);
}

quint16 StoredPort(const QString& data) {
    QFile file(data + PortFile);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const uint port = file.readAll().trimmed().toUInt();
    return port < 1024 || port > 65535 ? 0 : static_cast<quint16>(port);
}

// A port free at this moment. The hub is given a port of its own choosing rather than 0, because
// its tokens' issuer has to name the port before it listens.
quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

void StorePort(const QString& data, quint16 port) {
    QSaveFile file(data + PortFile);
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(port) + "\n") > 0) file.commit();
}

} // namespace

VLTLocalHub::Paths VLTLocalHub::Installed(const QString& resourceFolder) {
    return {Existing(QCoreApplication::applicationDirPath() + "/veltrano-hub", VELTRANO_BUILD_HUB),
            Existing(resourceFolder + "/site", VELTRANO_BUILD_SITE), VLTLibrary::subdir("hub")};
}

VLTLocalHub::~VLTLocalHub() {
    stop();
}

QString VLTLocalHub::start(const Paths& paths) {
    failure.clear();
    if (!QFileInfo(paths.program).isExecutable()) {
        failure = "veltrano-hub is not installed (" + paths.program + ")";
        return "";
    }
    const quint16 stored = StoredPort(paths.data);
    quint16 port = stored != 0 ? stored : FreePort();
    QString root = startOn(paths, port);
    // The port of the last run is taken by something else: another one, kept from now on.
    if (root.isEmpty() && stored != 0) root = startOn(paths, port = FreePort());
    if (!root.isEmpty() && port != stored) StorePort(paths.data, port);
    return root;
}

QString VLTLocalHub::startOn(const Paths& paths, quint16 port) {
    stop();
    process = std::make_unique<QProcess>();
    process->setProgram(paths.program);
    const QString address = "127.0.0.1:" + QString::number(port);
    // The issuer is the address itself, which stays the same while the port does.
    process->setArguments({"--listen", address, "--site", paths.site, "--data", paths.data, "--issuer",
                           "http://" + address + "/"});
    // Its requests and refusals are its own business: they go to a log beside its data.
    process->setStandardErrorFile(paths.data + "/hub.log");
    // Should the application die without stopping it, the system stops it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(QIODevice::ReadOnly);

    // Its first line is the address it listens on.
    const QDeadlineTimer deadline(StartMilliseconds);
    while (!process->canReadLine() && process->state() != QProcess::NotRunning && !deadline.hasExpired())
        process->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    const QString root = QString::fromUtf8(process->readLine().trimmed());
    if (root.startsWith("http://")) return listening = root;
    QFile log(paths.data + "/hub.log");
    failure = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().trimmed()) : "";
    if (failure.isEmpty()) failure = "veltrano-hub did not start";
    stop();
    return "";
}

void VLTLocalHub::stop() {
    if (!process) return;
    process->terminate();
    if (!process->waitForFinished(5'000)) {
        process->kill();
        process->waitForFinished();
    }
    process.reset();
}
