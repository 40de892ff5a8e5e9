// Hubs as an operator runs them past one machine: veltrano-hub processes on one PostgreSQL
// database behind nginx, configured by the deployment example's own files (deploy/: the nginx
// site, the hubs' options), with only ports, folders and the database changed for loopback.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "tests/support/hub_server.h"
#include "tests/support/nginx_server.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temporary_folder.h"

namespace scale_test {

using testing_support::HubServer;
using Headers = QList<QPair<QByteArray, QByteArray>>;

class HubFarm {
  public:
    // Every hub signs for the address the applications use: the proxy's, not its own (the
    // example's --issuer).
    static constexpr const char* Issuer = "https://veltrano.example/";
    static constexpr int Hubs = 2; // as many as the example's site lists

    // `extraArgs` go to every hub.
    explicit HubFarm(int hubs = Hubs, const QStringList& extraArgs = {});
    int size() const { return int(Members.size()); }
    HubServer& hub(int index) { return *Members[size_t(index)]; }
    testing_support::PostgresDatabase& database() { return *Database; }
    // A request through nginx.
    HubServer::Answer request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                              const Headers& headers = {}) const;
    quint16 proxyPort() const { return quint16(Proxy->Port()); }
    QString relayHost() const { return wsBase() + "relay/host?room="; }
    QString relayPhone() const { return wsBase() + "relay/phone?room="; }
    // The requests nginx answered: "<method> <uri> <status> <range>".
    std::vector<std::string> proxyLog() const { return Proxy->Requests(); }

  private:
    QString wsBase() const { return QString("ws://127.0.0.1:%1/").arg(Proxy->Port()); }

    std::shared_ptr<testing_support::PostgresDatabase> Database;
    std::vector<std::unique_ptr<HubServer>> Members;
    testing_support::TemporaryFolder Web; // veltrano/ -> the demo site, as nginx's root
    std::unique_ptr<testing_support::NginxServer> Proxy;
};

} // namespace scale_test
