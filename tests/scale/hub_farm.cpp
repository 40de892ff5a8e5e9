#include "tests/scale/hub_farm.h"

#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <stdexcept>

namespace scale_test {

namespace {

// The deployment example made to run on loopback: nginx listens on a free port, the hubs are
// on theirs, and the site's folder is this test's.
std::string loopbackSite(const std::vector<quint16>& hubPorts, const std::string& webRoot) {
    QFile file(DEPLOY_NGINX_SITE);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the deployment's nginx site");
    QString site = QString::fromUtf8(file.readAll());
    site.replace(QRegularExpression("listen \\[::\\]:80;\\n\\s*"), "");
    site.replace("listen 80;", "listen @LISTEN@;");
    site.replace("root /srv/veltrano/www;", "root " + QString::fromStdString(webRoot) + ";");
    // The example's hubs are on ports 8081, 8082, ...: each becomes one of this farm's, and
    // those beyond the farm's go.
    for (int index = 0; index < HubFarm::Hubs; ++index) {
        const QString example = QString("server 127.0.0.1:%1 ").arg(8081 + index);
        if (size_t(index) < hubPorts.size())
            site.replace(example, QString("server 127.0.0.1:%1 ").arg(hubPorts[size_t(index)]));
        else
            site.replace(QRegularExpression("\\n\\s*" + QRegularExpression::escape(example) + "[^;]*;"), "");
    }
    return site.toStdString();
}

// The example's hub options (HUB_OPTIONS in hub.conf) but for the database, which is this
// test's own.
QStringList exampleOptions() {
    QFile file(DEPLOY_HUB_CONF);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the deployment's hub.conf");
    const QString conf = QString::fromUtf8(file.readAll());
    const QStringList words = QRegularExpression("^HUB_OPTIONS=(.*)$", QRegularExpression::MultilineOption)
                                  .match(conf)
                                  .captured(1)
                                  .split(' ', Qt::SkipEmptyParts);
    QStringList options;
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words[index] == "--database" || words[index].startsWith("--db-"))
            ++index; // and its value
        else
            options.append(words[index]);
    }
    return options;
}

} // namespace

HubFarm::HubFarm(int hubs, const QStringList& extraArgs)
    : Database(testing_support::PostgresServer::shared().createDatabase()) {
    const QStringList options = exampleOptions();
    if (!options.contains("--issuer") || !options.contains(Issuer))
        throw std::runtime_error("the deployment's hub.conf names another issuer");
    for (int index = 0; index < hubs; ++index)
        Members.push_back(std::make_unique<HubServer>(QString(), options + extraArgs,
                                                      testing_support::HubLaunch{.database = Database}));
    std::filesystem::create_directory_symlink(VELTRANO_DEMO_SITE, Web.Path() / "veltrano");
    std::vector<quint16> ports;
    for (const auto& member : Members)
        ports.push_back(member->port());
    Proxy = std::make_unique<testing_support::NginxServer>(
        testing_support::NginxServer::Site{loopbackSite(ports, Web.Path().string())});
}

HubServer::Answer HubFarm::request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                   const Headers& headers) const {
    return HubServer::requestAt(proxyPort(), method, path, body, headers);
}

} // namespace scale_test
