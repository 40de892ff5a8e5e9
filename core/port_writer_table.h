// Port writes dispatch through one table per device. The table is built at compile time from
// (port, routine) pairs, so a port listed twice, out of range or left without a routine stops
// the build instead of crashing a program that writes to it.
#pragma once

#include <array>
#include <cstddef>

#include "core/types.h"

namespace V32 {

// A writer returns false when the port cannot be written; the bus makes that a hardware error.
template <typename Device> using PortWriter = bool (*)(Device& device, V32Word value);

template <typename Device> struct PortWriterEntry {
    int32_t Port;
    PortWriter<Device> Writer;
};

// One entry per port: with as many entries as ports and no port filled twice, every port is filled.
template <typename Device, size_t NumberOfPorts>
consteval std::array<PortWriter<Device>, NumberOfPorts>
BuildPortWriterTable(const PortWriterEntry<Device> (&entries)[NumberOfPorts]) {
    std::array<PortWriter<Device>, NumberOfPorts> table{};
    // Tracked apart from the routines: comparing function addresses is not a constant
    // expression under the sanitizers.
    std::array<bool, NumberOfPorts> filled{};
    for (const PortWriterEntry<Device>& entry : entries) {
        const auto port = static_cast<size_t>(entry.Port);
        if (port >= NumberOfPorts || filled[port]) throw "port writer repeated or out of range";
        filled[port] = true;
        table[port] = entry.Writer;
    }
    return table;
}

// Ports outside the table, negative ones included, do not exist.
template <typename Device, size_t NumberOfPorts>
bool WriteThroughTable(const std::array<PortWriter<Device>, NumberOfPorts>& table, Device& device,
                       int32_t localPort, V32Word value) {
    const auto port = static_cast<size_t>(static_cast<uint32_t>(localPort));
    return port < NumberOfPorts && table[port](device, value);
}

} // namespace V32
