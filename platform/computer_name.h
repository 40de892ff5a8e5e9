// The name this computer shows to people: the pretty host name the system keeps in
// /etc/machine-info, else the host name, else "Computer".
#pragma once

#include <string>

namespace veltrano::platform {

std::string ComputerName(const std::string& machineInfo = "/etc/machine-info");

} // namespace veltrano::platform
