// veltrano-hub as a real peer: the built program started on a free loopback port with a fresh
// data folder and its test switches on, stopped when the object goes. Tests of the application's
// online services, phones and screens point the application at it through environment().
// Its database is SQLite in the data folder, or a fresh PostgreSQL database of the program's
// shared cluster when the program chose PostgreSQL (useDatabase()): the hub's own tests run
// once with each.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "tests/support/postgres_server.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

// How the hub process is started: a command it runs under (for example prlimit, to lower its
// open-files limit), whether its standard error goes to a file instead of the test's own, and a
// PostgreSQL database it shares with other hubs (as hubs behind one proxy do; none: the
// program's default, see HubServer::useDatabase).
struct HubLaunch {
    QStringList prefix = {};
    bool logToFile = false;
    std::shared_ptr<PostgresDatabase> database = {};
};

class HubServer {
  public:
    enum class Database { SQLite, PostgreSQL };
    // The database of every hub this program starts from now on (SQLite unless it says so).
    static void useDatabase(Database database);
    static Database defaultDatabase();
    // A test program's own arguments (after gtest took its own): "--hub-database=postgresql" or
    // "=sqlite" chooses the database; false, with a message, for anything else.
    static bool useDatabaseOfArguments(int argc, char** argv);

    // `siteDir` empty: the demo site the build made. `extraArgs` go to the hub as they stand
    // (for example {"--token-lifetime", "2"}).
    explicit HubServer(QString siteDir = {}, QStringList extraArgs = {}, HubLaunch launch = {});
    ~HubServer();
    HubServer(const HubServer&) = delete;
    HubServer& operator=(const HubServer&) = delete;

    QString base() const { return Base; }                               // "http://127.0.0.1:PORT/"
    QString catalogBase() const { return Base + "veltrano/"; }          // VELTRANO_BASE
    QString apiBase() const { return Base + "api/veltrano/"; }          // VELTRANO_API
    QString idp() const { return Base.chopped(1); }                     // VELTRANO_IDP, no final "/"
    QString relayHost() const { return wsBase() + "relay/host?room="; } // VELTRANO_RELAY
    QString relayPhone() const { return wsBase() + "relay/phone?room="; }
    QString dataDir() const;
    quint16 port() const { return Port; }
    qint64 pid() const { return Process ? Process->processId() : 0; }
    // A connection of this process to the hub's database, to read what the hub stored (the
    // caller removes it by its name once the hub is stopped or done).
    QSqlDatabase openDatabase(const QString& connectionName) const;

    // Stops the hub (SIGTERM, as an operator would); true when it then ended normally (status 0
    // within ten seconds). start() runs it again on the same data folder, and on the same port
    // when it is still free.
    bool stop();
    // What the hub wrote to standard error so far (with logToFile).
    QByteArray log() const;
    void start();
    QProcessEnvironment environment() const;
    // Points this process's own online services (catalog, API, sign-in) at the hub.
    void useInThisProcess() const;

    // Test switches, per route "[METHOD ]/path" (a final "*" matches every path beginning so):
    // {"delay": ms, "status": n, "body": text or JSON, "headers": {..}, "drop": true,
    //  "iss": text, "aud": text or array, "noRefreshToken": true, "times": n}.
    void setFault(const QString& route, const QJsonObject& fault);
    void clearFaults();
    // The requests received so far: [{"method", "path", "query", "headers": {lower-case name: value}}].
    QJsonArray requests() const;
    void clearRequests();

    // Makes an account (true when the hub made it) and signs in (the token answer, or an empty
    // object when signing in failed).
    bool signUp(const QString& email, const QString& password, const QString& name = {});
    QJsonObject signIn(const QString& email, const QString& password);

    // A blocking HTTP/1.1 request to the hub, for tests that need no client of their own.
    struct Answer {
        int status = 0;
        QByteArray headers;
        QByteArray body;
    };
    Answer request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                   const QList<QPair<QByteArray, QByteArray>>& headers = {}) const;
    // The same to another server on loopback (a proxy in front of hubs). Safe from any thread.
    static Answer requestAt(quint16 port, const QByteArray& method, const QByteArray& path,
                            const QByteArray& body = {},
                            const QList<QPair<QByteArray, QByteArray>>& headers = {});

  private:
    QString wsBase() const { return "ws://" + Base.mid(7); }

    QString Site;
    QStringList Extra;
    HubLaunch Launch;
    TemporaryFolder Data;
    std::unique_ptr<QProcess> Process;
    QString Base;
    quint16 Port = 0;
};

} // namespace testing_support
