/*
 * Keeps the map from physical controller ids to console ports and publishes the ports they take to
 * the session table. RefreshPads alone writes the map: UseControllers installs it as the
 * list-changed callback, and the lookups also run it when the map is missing or lacks an entry. A
 * connected controller keeps its port, and a new full-profile controller gets one from the
 * sessions, which skip ports that phones hold or reserve. The resulting bit mask goes to
 * SetPhysical, so that phones avoid those ports.
 */
#include "phonepad/phone_pad.h"

#include <QCoreApplication>

#include <algorithm>
#include <bitset>
#include <map>
#include <thread>

#include "phonepad/pad_registry.h"
#include "phonepad/pad_sessions.h"
#include "platform/game_controllers.h"

namespace {

veltrano::platform::GameControllers* Controllers = nullptr;
// The thread UseControllers ran on; physicalGamepads builds the map itself only there.
std::thread::id MainThread;
// Controller id → port, for the controllers that have one; exists from the first refresh on.
std::optional<std::map<int32_t, int>> PadPorts;

std::optional<int> PortOf(int32_t controllerId) {
    if (!PadPorts) return std::nullopt;
    const auto entry = PadPorts->find(controllerId);
    if (entry == PadPorts->end()) return std::nullopt;
    return entry->second;
}

} // namespace

void VLTPhonePad::UseControllers(veltrano::platform::GameControllers* controllers) {
    Controllers = controllers;
    MainThread = std::this_thread::get_id();
    if (Controllers != nullptr) Controllers->SetListChanged(&VLTPhonePad::RefreshPads);
}

void VLTPhonePad::RefreshPads() {
    // Once created, the map exists even when empty, which tells physicalGamepads that a refresh
    // has run.
    if (!PadPorts) PadPorts.emplace();
    const auto list = Controllers != nullptr ? Controllers->Controllers()
                                             : std::vector<veltrano::platform::ControllerState>{};
    std::bitset<veltrano::phonepad::Slots> used;
    // Controllers no longer connected lose their entries first, which frees their ports for the
    // new ones below.
    std::erase_if(*PadPorts, [&list](const auto& entry) {
        return std::none_of(list.begin(), list.end(),
                            [&entry](const auto& c) { return c.Id == entry.first; });
    });
    // Ports of controllers still connected are marked used, so they keep them.
    for (const auto& [id, port] : *PadPorts)
        used.set(static_cast<size_t>(port));
    for (const auto& controller : list) {
        // Controllers without the full profile never get a port; those that already have one keep
        // it.
        if (!controller.FullProfile || PadPorts->contains(controller.Id)) continue;
        // A phone's held or reserved slot is never taken; without a port now, the controller
        // tries again at the next refresh.
        const int port =
            veltrano::phonepad::RegistrySessions().PortForController(used, veltrano::phonepad::Now());
        if (port < 0) continue;
        (*PadPorts)[controller.Id] = port;
        used.set(static_cast<size_t>(port));
    }
    // The mask has one bit per taken port: controllers on ports 0 and 2 give 0b101, which is 5.
    veltrano::phonepad::RegistrySessions().SetPhysical(static_cast<uint32_t>(used.to_ulong()));
}

int VLTPhonePad::gamepadOfController(int32_t controllerId) {
    if (const auto port = PortOf(controllerId)) return *port;
    // An unknown controller may have connected since the last refresh, so one refresh is tried
    // before falling back to port 0.
    RefreshPads();
    return PortOf(controllerId).value_or(0);
}

std::optional<std::string> VLTPhonePad::nameOfController(int port) {
    RefreshPads();
    for (const auto& [id, mapped] : *PadPorts) {
        if (mapped != port) continue;
        // A null Controllers leaves an empty list, and the refresh then erases every entry, so
        // this loop runs only when Controllers is set.
        for (const auto& controller : Controllers->Controllers())
            if (controller.Id == id)
                return controller.Name.empty()
                           ? QCoreApplication::translate("VLTPairingSheet", "Controller").toStdString()
                           : controller.Name;
    }
    return std::nullopt;
}

uint32_t VLTPhonePad::physicalGamepads() {
    // Any other thread only reads the last published mask and never builds the map.
    if (!PadPorts && std::this_thread::get_id() == MainThread) RefreshPads();
    return veltrano::phonepad::RegistrySessions().PhysicalPorts();
}
