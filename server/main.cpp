// veltrano-hub: a Veltrano catalog website, the application's API, its sign-in and the phone
// relay, in one process on one port.
#include "server/http_server.h"
#include "server/hub_context.h"
#include "server/hub_options.h"
#include "server/router.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sodium.h>
#include <unistd.h>

namespace {

// Answers in flight get this long to finish once the hub is told to stop: behind nginx, which
// buffers answers, they take milliseconds; a slow client of a hub without a proxy resumes its
// download elsewhere with a byte range.
constexpr int DrainMilliseconds = 5000;

int QuitPipe[2] = {-1, -1};

// SIGINT and SIGTERM drain the hub: it stops accepting, closes relay connections with 1001 so
// the clients reconnect through the proxy to another hub, lets the answers in flight finish
// (within DrainMilliseconds) and then ends the event loop, so the database is closed cleanly.
void drainOnSignals(hub::HttpServer& server, hub::Router& router) {
    if (::pipe(QuitPipe) != 0) return;
    auto* notifier = new QSocketNotifier(QuitPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier, &server, &router] {
        notifier->setEnabled(false);
        server.drain();
        router.closeRelay();
        auto* watch = new QTimer(qApp);
        QDeadlineTimer deadline(DrainMilliseconds);
        QObject::connect(watch, &QTimer::timeout, qApp, [&server, &router, deadline] {
            if ((server.connections() == 0 && router.relayClosed()) || deadline.hasExpired())
                QCoreApplication::quit();
        });
        watch->start(20);
    });
    for (int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { [[maybe_unused]] ssize_t written = ::write(QuitPipe[1], "q", 1); });
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "veltrano-hub: %s\n", qPrintable(message));
    std::exit(1);
}

QString baseAddress(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                             : address.toString();
    return QString("http://%1:%2/").arg(host).arg(port);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("veltrano-hub");
    QCoreApplication::setApplicationVersion(VELTRANO_VERSION);
    const hub::HubOptions options = hub::parseOptions(QCoreApplication::arguments());
    if (sodium_init() < 0) fail("the cryptography library could not start");
    if (!QDir().mkpath(options.dataDir) ||
        !QFile::setPermissions(options.dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        fail("cannot use the data folder " + options.dataDir);
    QString error;
    std::unique_ptr<hub::Storage> storage = hub::Storage::open(options.database, &error);
    if (!storage) fail("cannot open the database: " + error);
    if (options.rotateSigningKey) {
        const std::optional<QString> key =
            hub::Tokens::rotate(*storage, {{}, {}, {}, options.tokenLifetime}, &error);
        if (!key) fail(error);
        std::printf("new signing key %s; tokens of the old one stay valid until they run out\n",
                    qPrintable(*key));
        return 0;
    }
    if (!QFileInfo(options.siteDir).isDir()) fail("the site folder " + options.siteDir + " does not exist");

    hub::HttpServer server(options.connections, options.trustedProxies);
    if (!server.listen(options.address, options.port))
        fail("cannot listen on " + options.address.toString() + ":" + QString::number(options.port) + ": " +
             server.errorString());
    const QString base = baseAddress(server.address(), server.port());
    QString issuer = options.issuer.isEmpty() ? base : options.issuer;
    if (!issuer.endsWith('/')) issuer += '/';
    std::optional<hub::Tokens> tokens =
        hub::Tokens::load(*storage, options.dataDir,
                          {issuer, options.clientId, options.audience, options.tokenLifetime}, &error);
    if (!tokens) fail(error);

    QObject owner;
    hub::HubContext context{options, *storage, *tokens, hub::Catalog(options.siteDir + "/catalog.json"),
                            &owner};
    hub::Router router(context);
    server.serve(router);
    drainOnSignals(server, router);
    // The first line is the address, for scripts and tests that started the hub on port 0.
    std::printf("%s\n", qPrintable(base));
    std::fflush(stdout);
    return application.exec();
}
