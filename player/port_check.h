// Which console ports should be connected: port 1 always, ports 2 to 4 while a physical
// controller or a phone holds them. The host connects and disconnects the core's ports as the
// answer changes and says so on the standard error stream.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::host {

struct PortChange {
    int Port; // 0-3
    bool Connected;
};

// physical: bit n set when a controller holds port n; phones[n]: a phone holds or reserves port n.
// Updates the marks in connected and returns the changes in port order.
std::vector<PortChange> CheckPorts(uint32_t physical, const std::array<bool, 4>& phones,
                                   std::array<bool, 4>& connected);

// "gamepad 2 connected\n", with the port numbered from 1.
std::string PortMessage(const PortChange& change);

} // namespace veltrano::host
