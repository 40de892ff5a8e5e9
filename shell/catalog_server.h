// Which catalog server the application talks to: the one the environment names (VELTRANO_BASE and
// its companions), else the one the player chose in the settings, else the built-in local hub
// that the application starts itself. Every service reads its addresses from the configuration,
// so choosing a server puts the hub's addresses there, once, before any service starts.
#pragma once

#include <QString>
#include <optional>

class VLTLocalHub;

namespace veltrano::shell {

// The addresses of every service of a hub whose root address is `root` (ends in "/").
struct HubAddresses {
    QString catalog;  // root + "veltrano/"
    QString api;      // root + "api/veltrano/"
    QString identity; // root without its final "/"
    QString relay;    // the relay's host entry, ws:// or wss:// after the root's scheme
};
HubAddresses AddressesOfHub(const QString& root);

// The hub address the player chose (stored setting "online/catalogServer", a root address such as
// "https://hub.example.org/"), "" for the built-in one.
QString ChosenServer();

// Remembers the player's choice: a root address, or "" for the built-in server.
void ChooseServer(const QString& root);

// The root address of a hub from what the player typed: an http or https address with a host,
// with or without its final "/" (also the address of its catalog, ".../veltrano/" or
// ".../veltrano/catalog.json", which is what a hub's page shows). Nothing, with `error` set in
// the player's language, for anything else.
std::optional<QString> ServerRootOf(const QString& typed, QString* error);

// True when VELTRANO_BASE names the catalog: the environment wins over both other choices.
bool EnvironmentNamesServer();
// Points every service at the hub (through the configuration they read).
void UseHub(const HubAddresses& addresses);

// Points the services at the catalog server: the environment's, else the chosen one, else the
// built-in hub, started here from the resource folder's site unless it already runs (and stopped
// when another server is chosen). Called at start and again when the player chooses. Returns why
// the built-in hub could not start ("" when all is well), also said on standard error; the
// catalog screen then says it could not load the catalog.
QString ConnectCatalogServer(VLTLocalHub& localHub, const QString& resourceFolder);

} // namespace veltrano::shell
