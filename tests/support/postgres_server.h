// Debian's PostgreSQL as a real peer: a private cluster made by initdb in a temporary folder,
// listening on a free loopback port with a password of its own, stopped when the object goes.
// The server refuses to run as root, so a test run as root runs it (and initdb) as the system
// user "postgres" that Debian's package creates. One cluster serves a whole test program
// (shared()); each test takes a fresh database of it, which is cheap, where a cluster is not.
#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "tests/support/temporary_folder.h"

namespace testing_support {

class PostgresServer;

// One database of the cluster, dropped when the last hub using it lets go of it.
class PostgresDatabase {
  public:
    PostgresDatabase(PostgresServer& server, QString name);
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    const QString& name() const { return Name; }
    // What veltrano-hub needs to use it: its options, and the password in its environment.
    QStringList hubArguments() const;
    QString password() const;
    // A connection of this process to the database (the caller removes it by its name).
    QSqlDatabase open(const QString& connectionName) const;

  private:
    PostgresServer& Server;
    QString Name;
};

class PostgresServer {
  public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The cluster of this test program, started on first use and stopped at its exit.
    static PostgresServer& shared();

    quint16 port() const { return Port; }
    static QString user() { return "veltrano"; }
    const QString& password() const { return Password; }
    std::shared_ptr<PostgresDatabase> createDatabase();

    // A fast shutdown (clients are disconnected at once), as an operator's restart does; start()
    // runs the same cluster again on the same port.
    void stop();
    void start();
    bool running() const { return Server != nullptr; }
    // A statement run as the cluster's owner in its maintenance database; false when it failed.
    bool execute(const QString& statement) const;

  private:
    // A command run as the cluster's owner (postgres when this process is root).
    std::unique_ptr<QProcess> command(const QString& program, const QStringList& arguments) const;
    bool accepts() const;

    TemporaryFolder Folder;
    QString Password;
    quint16 Port = 0;
    std::unique_ptr<QProcess> Server;
    int NextDatabase = 1;
};

} // namespace testing_support
