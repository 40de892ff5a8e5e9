// The address phones on the same network reach this computer at: an IPv4 address of an
// interface that is up, not loopback and not link-local (169.254.x.x); a wireless interface
// (wl…) wins, then the first wired one (en…, eth…). Virtual interfaces of containers, bridges
// and tunnels never qualify: phones cannot reach them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltrano::platform {

struct InterfaceAddress {
    std::string Name;    // the interface, e.g. "wlp2s0"
    std::string Address; // dotted IPv4
    bool Up = false;
    bool Loopback = false;
};

std::optional<std::string> ChooseLocalAddress(const std::vector<InterfaceAddress>& addresses);
// The system's IPv4 interface addresses, in its order.
std::vector<InterfaceAddress> InterfaceAddresses();
std::optional<std::string> LocalAddress();

} // namespace veltrano::platform
