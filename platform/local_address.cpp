/*
 * Lists the IPv4 addresses of the system's interfaces and picks one: the first usable wireless
 * address, else the first wired one.
 */
#include "platform/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace veltrano::platform {

namespace {

// Kinds come only from name prefixes: "wlan0" is wireless, "eth0" or "enp3s0" wired, and any other
// name is never chosen.
enum class Kind { Wireless, Wired, Other };

Kind KindOf(const std::string& name) {
    if (name.starts_with("wl")) return Kind::Wireless;
    if (name.starts_with("en") || name.starts_with("eth")) return Kind::Wired;
    return Kind::Other;
}

} // namespace

std::optional<std::string> ChooseLocalAddress(const std::vector<InterfaceAddress>& addresses) {
    std::optional<std::string> wired;
    for (const InterfaceAddress& entry : addresses) {
        if (!entry.Up || entry.Loopback || entry.Address.starts_with("169.254.")) continue;
        const Kind kind = KindOf(entry.Name);
        if (kind == Kind::Wireless) return entry.Address;
        if (kind == Kind::Wired && !wired) wired = entry.Address;
    }
    return wired;
}

std::vector<InterfaceAddress> InterfaceAddresses() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        addresses.push_back({entry->ifa_name, text, (entry->ifa_flags & IFF_UP) != 0,
                             (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    // Names and address texts were copied into strings, so the system's list can be freed before
    // returning.
    freeifaddrs(list);
    return addresses;
}

std::optional<std::string> LocalAddress() {
    return ChooseLocalAddress(InterfaceAddresses());
}

} // namespace veltrano::platform
