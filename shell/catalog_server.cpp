#include "shell/catalog_server.h"

#include "shell/local_hub.h"

#include <QList>
#include <QSettings>
#include <cstdio>
#include <utility>

namespace veltrano::shell {

namespace {
constexpr const char* ServerKey = "online/catalogServer";
}

HubAddresses AddressesOfHub(const QString& root) {
    QString identity = root;
    while (identity.endsWith('/'))
        identity.chop(1);
    QString relay = root;
    relay.replace(0, root.indexOf("://"), root.startsWith("https:") ? "wss" : "ws");
    return {root + "veltrano/", root + "api/veltrano/", identity, relay + "relay/host?room="};
}

QString ChosenServer() {
    return QSettings("Veltrano", "Veltrano").value(ServerKey).toString();
}

bool EnvironmentNamesServer() {
    return !qEnvironmentVariableIsEmpty("VELTRANO_BASE");
}

void UseHub(const HubAddresses& addresses) {
    // A variable the environment set at start-up still wins; those are noted on the first call,
    // so a later change of server replaces only what this function put there itself.
    static const QList<QByteArray> fromEnvironment = [] {
        QList<QByteArray> names;
        for (const char* name : {"VELTRANO_BASE", "VELTRANO_API", "VELTRANO_IDP", "VELTRANO_RELAY"})
            if (qEnvironmentVariableIsSet(name)) names.append(name);
        return names;
    }();
    const std::pair<const char*, const QString*> values[] = {{"VELTRANO_BASE", &addresses.catalog},
                                                             {"VELTRANO_API", &addresses.api},
                                                             {"VELTRANO_IDP", &addresses.identity},
                                                             {"VELTRANO_RELAY", &addresses.relay}};
    for (const auto& [name, value] : values)
        if (!fromEnvironment.contains(name)) qputenv(name, value->toUtf8());
}

void ConnectCatalogServer(VLTLocalHub& localHub, const QString& resourceFolder) {
    if (EnvironmentNamesServer()) return;
    QString root = ChosenServer();
    if (root.isEmpty()) root = localHub.start(VLTLocalHub::Installed(resourceFolder));
    if (root.isEmpty()) {
        std::fprintf(stderr, "veltrano: the built-in catalog server did not start: %s\n",
                     qPrintable(localHub.error()));
        return;
    }
    if (!root.endsWith('/')) root += '/';
    UseHub(AddressesOfHub(root));
}

} // namespace veltrano::shell
