/*
 * Runs the hub program as a child process for tests and talks to it over plain HTTP on loopback.
 * The constructor picks the site and database and calls start, which launches the hub and keeps
 * the first line it prints as the base address and port. stop ends the hub, and a later start
 * reuses that port while it is still free. The request helpers send one request per connection.
 * The remaining members wrap the hub's test routes for faults and recorded requests, and its
 * sign-up and sign-in routes.
 */
#include "tests/support/hub_server.h"
#include "tests/support/configure.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The client id sent in every sign-up and sign-in body.
const char* const ClientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";
// Generous: the hub under the sanitizers starts slower than usual.
constexpr int StartMilliseconds = 30'000;

} // namespace

namespace {

// The process-wide database choice, SQLite until useDatabase or the command line changes it. The
// constructor reads it, so a change affects only hubs built afterwards.
HubServer::Database ProgramDatabase = HubServer::Database::SQLite;

} // namespace

void HubServer::useDatabase(Database database) {
    ProgramDatabase = database;
}

HubServer::Database HubServer::defaultDatabase() {
    return ProgramDatabase;
}

// Every argument after the program name must be one of the two database options, and when both
// appear the last one wins. Any other argument is reported and gives false.
bool HubServer::useDatabaseOfArguments(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        if (argument == "--hub-database=postgresql")
            useDatabase(Database::PostgreSQL);
        else if (argument == "--hub-database=sqlite")
            useDatabase(Database::SQLite);
        else {
            std::fprintf(stderr, "unknown argument %s (--hub-database=sqlite or postgresql)\n", argv[index]);
            return false;
        }
    }
    return true;
}

// An empty site directory means the demo site.
HubServer::HubServer(QString siteDir, QStringList extraArgs, HubLaunch launch)
    : Site(siteDir.isEmpty() ? QStringLiteral(VELTRANO_DEMO_SITE) : std::move(siteDir)),
      Extra(std::move(extraArgs)), Launch(std::move(launch)) {
    // When PostgreSQL is chosen for the program and no database is given, each hub gets a new
    // database from the shared PostgreSQL server.
    if (!Launch.database && ProgramDatabase == Database::PostgreSQL)
        Launch.database = PostgresServer::shared().createDatabase();
    start();
}

HubServer::~HubServer() {
    stop();
}

QString HubServer::dataDir() const {
    return QString::fromStdString(Data.Path().string());
}

// Does nothing while the hub is running. The launch lambda returns a null process when the hub
// prints no line in time, so the caller can retry.
void HubServer::start() {
    if (Process) return;
    auto launch = [this](quint16 port) {
        auto process = std::make_unique<QProcess>();
        // With logToFile, the hub's error output is appended to hub.log in the data directory,
        // which log() reads. Otherwise it passes through to this process's error output.
        if (Launch.logToFile)
            process->setStandardErrorFile(dataDir() + "/hub.log", QIODevice::Append);
        else
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList database;
        if (Launch.database) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The password goes in through the environment, while the rest of the database
            // settings are passed as arguments.
            environment.insert("VELTRANO_HUB_DB_PASSWORD", Launch.database->password());
            process->setProcessEnvironment(environment);
            database = Launch.database->hubArguments();
        }
        // A test that dies without its destructors must not leave the hub running: it would keep
        // the test's output open and the test runner waiting for it.
        process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Arguments come in this order: the fixed hub options, then the database options, then the
        // test's extras.
        const QStringList arguments =
            QStringList{
                "--listen", "127.0.0.1:" + QString::number(port), "--test-faults", "--site", Site, "--data",
                dataDir()} +
            database + Extra;
        // A prefix names a program to run the hub under. Its first element is run with its
        // remaining elements, followed by the hub path and the arguments.
        if (Launch.prefix.isEmpty())
            process->start(VELTRANO_HUB_PATH, arguments);
        else
            process->start(Launch.prefix.first(),
                           Launch.prefix.mid(1) + QStringList{VELTRANO_HUB_PATH} + arguments);
        // Each wait allows 30 seconds for more output. The loop ends once a whole line has arrived
        // or the output stops.
        while (process->waitForReadyRead(StartMilliseconds) && !process->canReadLine()) {
        }
        if (!process->canReadLine()) {
            process->kill();
            process->waitForFinished();
            return std::unique_ptr<QProcess>();
        }
        return process;
    };
    // Port is 0 the first time, letting the hub choose. After a stop it holds the previous port,
    // so the same addresses keep working.
    Process = launch(Port);
    if (!Process && Port != 0) Process = launch(0); // the old port was taken meanwhile
    if (!Process) throw std::runtime_error("veltrano-hub did not start");
    Base = QString::fromUtf8(Process->readLine().trimmed());
    Port = static_cast<quint16>(Base.section(':', 2).section('/', 0, 0).toUInt());
}

// Returns true only when the hub ended within 10 seconds of the terminate request, normally and
// with exit code 0; it also returns false when nothing was running. Resetting Process lets start
// run again.
bool HubServer::stop() {
    if (!Process) return false;
    Process->terminate();
    bool normal = Process->waitForFinished(10'000);
    if (!normal) {
        Process->kill();
        Process->waitForFinished();
    }
    normal = normal && Process->exitStatus() == QProcess::NormalExit && Process->exitCode() == 0;
    Process.reset();
    return normal;
}

// Returns empty when the log file cannot be opened, as happens when logToFile is off.
QByteArray HubServer::log() const {
    QFile file(dataDir() + "/hub.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses the launch's own database when there is one, and otherwise the hub's SQLite file in the
// data directory.
QSqlDatabase HubServer::openDatabase(const QString& connectionName) const {
    if (Launch.database) return Launch.database->open(connectionName);
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    database.setDatabaseName(dataDir() + "/hub.sqlite");
    database.open();
    return database;
}

// For child processes that should use this hub: the system environment plus the catalog, API,
// identity and relay addresses.
QProcessEnvironment HubServer::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELTRANO_BASE", catalogBase());
    environment.insert("VELTRANO_API", apiBase());
    environment.insert("VELTRANO_IDP", idp());
    environment.insert("VELTRANO_RELAY", relayHost());
    return environment;
}

// Points this process's configuration at the hub. Unlike environment, it sets no relay.
void HubServer::useInThisProcess() const {
    Configure([&](VLTConfiguration& c) {
        c.base = catalogBase();
        c.api = apiBase();
        c.idp = idp();
    });
}

HubServer::Answer HubServer::request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                     const QList<QPair<QByteArray, QByteArray>>& headers) const {
    return requestAt(Port, method, path, body, headers);
}

// Opens a fresh connection for each request and asks the server to close it, so reading until end
// of stream collects the whole answer.
HubServer::Answer HubServer::requestAt(quint16 port, const QByteArray& method, const QByteArray& path,
                                       const QByteArray& body,
                                       const QList<QPair<QByteArray, QByteArray>>& headers) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Answer answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return answer;
    }
    QByteArray message = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers)
        message += name + ": " + value + "\r\n";
    // A Content-Length is sent with every request, with 0 for an empty body.
    message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // Loops because send may write only part of the message. An error stops sending, but whatever
    // arrives is still read.
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t written =
            ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written <= 0) break;
        sent += written;
    }
    QByteArray received;
    char buffer[65536];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, got);
    ::close(fd);
    const qsizetype end = received.indexOf("\r\n\r\n");
    // If the connection failed or the reply has no blank line, the answer stays
    // default-constructed.
    if (end < 0) return answer;
    answer.headers = received.left(end);
    answer.body = received.mid(end + 4);
    // The status code is the three characters after "HTTP/1.1 ", as in "HTTP/1.1 200 OK".
    answer.status = received.mid(9, 3).toInt();
    return answer;
}

// Posts the route and fault as one JSON object to the hub's fault switch, and throws unless the
// hub answers 200.
void HubServer::setFault(const QString& route, const QJsonObject& fault) {
    const QByteArray body = QJsonDocument(QJsonObject{{"route", route}, {"fault", fault}}).toJson();
    if (request("POST", "/_hub/faults", body).status != 200)
        throw std::runtime_error("the hub refused a test switch");
}

void HubServer::clearFaults() {
    request("DELETE", "/_hub/faults");
}

// A reply that is not a JSON array gives an empty array.
QJsonArray HubServer::requests() const {
    return QJsonDocument::fromJson(request("GET", "/_hub/requests").body).array();
}

void HubServer::clearRequests() {
    request("DELETE", "/_hub/requests");
}

bool HubServer::signUp(const QString& email, const QString& password, const QString& name) {
    QJsonObject body{{"client_id", ClientId},
                     {"connection", "Username-Password-Authentication"},
                     {"email", email},
                     {"password", password}};
    // The name field is sent only when a name is given.
    if (!name.isEmpty()) body.insert("name", name);
    return request("POST", "/dbconnections/signup", QJsonDocument(body).toJson(),
                   {{"Content-Type", "application/json"}})
               .status == 200;
}

// Sends a form with each name and value percent-encoded. Returns the token response's JSON object
// on 200, or an empty object otherwise.
QJsonObject HubServer::signIn(const QString& email, const QString& password) {
    QUrlQuery form;
    for (const auto& [name, value] :
         QList<QPair<QString, QString>>{{"grant_type", "http://auth0.com/oauth/grant-type/password-realm"},
                                        {"client_id", ClientId},
                                        {"realm", "Username-Password-Authentication"},
                                        {"username", email},
                                        {"password", password},
                                        {"scope", "openid profile email offline_access"},
                                        {"audience", "https://veltrano.example/api/veltrano"}})
        form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                          QString::fromLatin1(QUrl::toPercentEncoding(value)));
    const Answer answer = request("POST", "/oauth/token", form.query(QUrl::FullyEncoded).toUtf8(),
                                  {{"Content-Type", "application/x-www-form-urlencoded"}});
    return answer.status == 200 ? QJsonDocument::fromJson(answer.body).object() : QJsonObject();
}

} // namespace testing_support
