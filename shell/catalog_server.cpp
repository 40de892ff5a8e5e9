/*
 * Decides which catalog server the services use and writes that server's addresses into the shared
 * configuration. A root address comes from the stored setting, from what the player typed
 * (normalised by ServerRootOf), or from the local hub. AddressesOfHub turns that root into the
 * four service addresses, and UseHub copies them over the configuration. UseHub leaves alone every
 * field the environment set, judged against a snapshot of the configuration taken the first time
 * it is needed.
 */
#include "shell/catalog_server.h"

#include "config/configuration.h"
#include "shell/local_hub.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <utility>

namespace veltrano::shell {

namespace {
constexpr const char* ServerKey = "online/catalogServer";
}

// The root must end in "/", since the catalog and api addresses are appended straight to it; a
// root beginning "https:" gives a relay beginning "wss:", and any other gives "ws:".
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

void ChooseServer(const QString& root) {
    QSettings settings("Veltrano", "Veltrano");
    // Removing the key rather than storing "" makes ChosenServer read back as empty, which means
    // the built-in hub.
    if (root.isEmpty())
        settings.remove(ServerKey);
    else
        settings.setValue(ServerKey, root);
}

std::optional<QString> ServerRootOf(const QString& typed, QString* error) {
    const QUrl url(typed.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == "http" || url.scheme() == "https";
    // Queries, fragments and user info are refused because the services' addresses are built by
    // appending to the root. `error` must point to a string.
    if (!url.isValid() || !web || url.host().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty()) {
        *error =
            QCoreApplication::translate("VLTServerSheet", "Type the address of a catalog server, starting "
                                                          "with http:// or https://, such as "
                                                          "https://hub.example.org/");
        return std::nullopt;
    }
    QString path = url.path();
    // The order matters: "/veltrano/catalog.json" loses "catalog.json" first, leaving
    // "/veltrano/", and then loses "veltrano/", leaving "/". An empty path becomes "/" on the next
    // line.
    for (const char* end : {"catalog.json", "veltrano/"})
        if (path.endsWith(end)) path.chop(int(std::strlen(end)));
    if (!path.endsWith('/')) path += '/';
    QUrl root = url;
    root.setPath(path);
    return root.toString(QUrl::FullyEncoded);
}

namespace {

// The configuration as the environment made it, noted before this file first changes it: an
// address the environment set still wins, and a later change of server replaces only what
// UseHub put there itself.
const VLTConfiguration& FromEnvironment() {
    static const VLTConfiguration fromEnvironment = VLTConfig();
    return fromEnvironment;
}

} // namespace

bool EnvironmentNamesServer() {
    return !FromEnvironment().base.value_or(QString()).isEmpty();
}

void UseHub(const HubAddresses& addresses) {
    const VLTConfiguration& fromEnvironment = FromEnvironment();
    // Starts from the current configuration, so its other fields survive and a second call
    // replaces what the first one wrote.
    VLTConfiguration configuration = VLTConfig();
    const auto use = [](std::optional<QString>& field, const std::optional<QString>& given,
                        const QString& value) {
        // A field the environment gave is left as it is; any other field is overwritten on each
        // call.
        if (!given) field = value;
    };
    use(configuration.base, fromEnvironment.base, addresses.catalog);
    use(configuration.api, fromEnvironment.api, addresses.api);
    use(configuration.idp, fromEnvironment.idp, addresses.identity);
    use(configuration.relay, fromEnvironment.relay, addresses.relay);
    VLTSetConfig(std::move(configuration));
}

QString ConnectCatalogServer(VLTLocalHub& localHub, const QString& resourceFolder) {
    // When the environment names the server, nothing is changed and no hub is started.
    if (EnvironmentNamesServer()) return "";
    QString root = ChosenServer();
    // A chosen server stops the local hub; otherwise a hub that is already running is reused, and
    // a new one starts only when none runs.
    if (!root.isEmpty())
        localHub.stop();
    else if (root = localHub.address(); root.isEmpty())
        root = localHub.start(VLTLocalHub::Installed(resourceFolder));
    if (root.isEmpty()) {
        std::fprintf(stderr, "veltrano: the built-in catalog server did not start: %s\n",
                     qPrintable(localHub.error()));
        return localHub.error();
    }
    // AddressesOfHub appends paths directly to the root, so it needs the final "/".
    if (!root.endsWith('/')) root += '/';
    UseHub(AddressesOfHub(root));
    return "";
}

} // namespace veltrano::shell
