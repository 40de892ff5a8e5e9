#include "shell/catalog_server.h"

#include "shell/local_hub.h"

#include <QSettings>
#include <cstdio>
#include <QList>
#include <QUrl>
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

void ChooseServer(const QString& root) {
    QSettings settings("Veltrano", "Veltrano");
    if (root.isEmpty())
        settings.remove(ServerKey);
    else
        settings.setValue(ServerKey, root);
}

QString NormalisedServer(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty()) return "";
    if (!text.contains("://")) text = "https://" + text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return "";
    QString root = url.toString(QUrl::FullyEncoded);
    if (!root.endsWith('/')) root += '/';
    return root;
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

QString ConnectCatalogServer(VLTLocalHub& localHub, const QString& resourceFolder) {
    if (EnvironmentNamesServer()) return QUrl(qEnvironmentVariable("VELTRANO_BASE")).host();
    if (const QString chosen = ChosenServer(); !chosen.isEmpty()) {
        UseHub(AddressesOfHub(chosen));
        return QUrl(chosen).host();
    }
    const QString root = localHub.start(VLTLocalHub::Installed(resourceFolder));
    if (root.isEmpty()) {
        std::fprintf(stderr, "veltrano: the built-in catalog server did not start: %s\n", qPrintable(localHub.error()));
        return "the demo catalog on this computer";
    }
    UseHub(AddressesOfHub(root));
    return "the demo catalog on this computer";
}

} // namespace veltrano::shell
