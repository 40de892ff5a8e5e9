/*
 * Works out which console ports should be connected and reports only the ports whose state
 * changes.
 */
#include "player/port_check.h"

namespace veltrano::host {

std::vector<PortChange> CheckPorts(uint32_t physical, const std::array<bool, 4>& phones,
                                   std::array<bool, 4>& connected) {
    std::vector<PortChange> changes;
    for (int port = 0; port < 4; ++port) {
        // Example: physical 0b0100 with no phones wants port 2; if it was marked disconnected it
        // becomes {2, true}, printed as "gamepad 3 connected".
        const bool wanted = port == 0 || ((physical >> port) & 1) != 0 || phones[size_t(port)];
        if (wanted == connected[size_t(port)]) continue;
        connected[size_t(port)] = wanted;
        changes.push_back({port, wanted});
    }
    return changes;
}

std::string PortMessage(const PortChange& change) {
    return "gamepad " + std::to_string(change.Port + 1) +
           (change.Connected ? " connected\n" : " disconnected\n");
}

} // namespace veltrano::host
