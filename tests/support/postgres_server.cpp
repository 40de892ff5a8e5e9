#include "tests/support/postgres_server.h"

#include "tests/support/loopback_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace testing_support {

namespace {

const QString Binaries = "/usr/lib/postgresql/15/bin/";
// Generous: initdb and the first start are slow on a busy machine under the sanitizers.
constexpr int StartMilliseconds = 60'000;

// The system user that runs the cluster when this process is root.
const passwd* clusterOwner() {
    if (geteuid() != 0) return nullptr;
    const passwd* owner = getpwnam("postgres");
    if (!owner)
        throw std::runtime_error("running as root needs the postgres user of Debian's postgresql package");
    return owner;
}

} // namespace

PostgresServer::PostgresServer() : Password(QUuid::createUuid().toString(QUuid::Id128)) {
    const QString folder = QString::fromStdString(Folder.Path().string());
    const QString passwordFile = folder + "/password";
    WriteFile(passwordFile.toStdString(), Password.toStdString() + "\n");
    if (const passwd* owner = clusterOwner())
        for (const QString& path : {folder, passwordFile})
            if (::chown(path.toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
                throw std::runtime_error("cannot hand the cluster's folder to postgres");
    // Passwords on every connection, also on loopback: other users of the machine could reach it.
    std::unique_ptr<QProcess> initdb =
        command(Binaries + "initdb", {"-D", folder + "/data", "-U", user(), "--pwfile", passwordFile,
                                      "--auth", "scram-sha-256", "-E", "UTF8", "--locale", "C.UTF-8", "-N"});
    if (!initdb->waitForFinished(StartMilliseconds) || initdb->exitCode() != 0)
        throw std::runtime_error("initdb failed: " + initdb->readAll().toStdString());
    start();
}

PostgresServer::~PostgresServer() {
    stop();
}

namespace {

std::unique_ptr<PostgresServer> Shared;

} // namespace

PostgresServer& PostgresServer::shared() {
    if (!Shared) {
        Shared = std::make_unique<PostgresServer>();
        // Stopped with the application object, while Qt's process and database code still work.
        qAddPostRoutine([] { Shared.reset(); });
    }
    return *Shared;
}

std::unique_ptr<QProcess> PostgresServer::command(const QString& program,
                                                  const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(QString::fromStdString(Folder.Path().string()));
    // A test program that dies without its destructors must not leave the server running.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGINT); });
    if (const passwd* owner = clusterOwner())
        // Changing the user clears the parent-death signal, so setpriv sets it again after.
        process->start("setpriv", QStringList{"--reuid", QString::number(owner->pw_uid), "--regid",
                                              QString::number(owner->pw_gid), "--clear-groups", "--pdeathsig",
                                              "INT", program} +
                                      arguments);
    else
        process->start(program, arguments);
    return process;
}

void PostgresServer::start() {
    if (Server) return;
    const QString data = QString::fromStdString(Folder.File("data"));
    for (int attempt = 0; attempt < 5 && !Server; ++attempt) {
        if (Port == 0 || attempt > 0) Port = static_cast<quint16>(FreeLoopbackPort());
        // In the foreground (not pg_ctl's daemon), so it is our child and dies with us. Durability
        // is the operating system's concern in a test: no fsync.
        Server = command(Binaries + "postgres",
                         {"-D", data, "-p", QString::number(Port), "-c", "listen_addresses=127.0.0.1", "-c",
                          "unix_socket_directories=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                          "full_page_writes=off", "-c", "max_connections=300", "-c", "shared_buffers=32MB"});
        QDeadlineTimer deadline(StartMilliseconds);
        while (!deadline.hasExpired() && !accepts())
            if (Server->waitForFinished(20)) break;
        if (!accepts()) {
            Server->kill();
            Server->waitForFinished();
            Server.reset(); // most likely the port was taken in between: try another
        }
    }
    if (!Server) throw std::runtime_error("PostgreSQL did not start");
}

void PostgresServer::stop() {
    if (!Server) return;
    ::kill(static_cast<pid_t>(Server->processId()), SIGINT); // fast shutdown
    if (!Server->waitForFinished(30'000)) {
        Server->kill();
        Server->waitForFinished();
    }
    Server.reset();
}

bool PostgresServer::accepts() const {
    // The port opens before the server takes sessions: only a statement shows it is ready.
    return AcceptsOnLoopback(Port) && execute("SELECT 1");
}

bool PostgresServer::execute(const QString& statement) const {
    const QString connection = "cluster-" + QUuid::createUuid().toString(QUuid::Id128);
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", connection);
        database.setHostName("127.0.0.1");
        database.setPort(Port);
        database.setDatabaseName("postgres");
        database.setUserName(user());
        database.setPassword(Password);
        done = database.open() && QSqlQuery(database).exec(statement);
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

std::shared_ptr<PostgresDatabase> PostgresServer::createDatabase() {
    const QString name = QString("hub_%1_%2").arg(::getpid()).arg(NextDatabase++);
    if (!execute("CREATE DATABASE " + name)) throw std::runtime_error("cannot create a database");
    return std::make_shared<PostgresDatabase>(*this, name);
}

PostgresDatabase::PostgresDatabase(PostgresServer& server, QString name)
    : Server(server), Name(std::move(name)) {}

PostgresDatabase::~PostgresDatabase() {
    // A cluster stopped by a test has nothing left to drop; the folder goes with it.
    if (Server.running()) Server.execute("DROP DATABASE IF EXISTS " + Name + " WITH (FORCE)");
}

QStringList PostgresDatabase::hubArguments() const {
    return {"--database",          "QPSQL",     "--db-host",
            "127.0.0.1",           "--db-port", QString::number(Server.port()),
            "--db-name",           Name,        "--db-user",
            PostgresServer::user()};
}

QString PostgresDatabase::password() const {
    return Server.password();
}

QSqlDatabase PostgresDatabase::open(const QString& connectionName) const {
    QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", connectionName);
    database.setHostName("127.0.0.1");
    database.setPort(Server.port());
    database.setDatabaseName(Name);
    database.setUserName(PostgresServer::user());
    database.setPassword(Server.password());
    database.open();
    return database;
}

} // namespace testing_support
