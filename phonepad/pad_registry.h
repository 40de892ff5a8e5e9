// The process-wide pieces behind the pad registry: the slot table, the pad server and the
// relay link, which live from their first use to the end of the run.
#pragma once

namespace veltrano::phonepad {

class PadSessions;
class PadServer;

PadSessions& RegistrySessions();
PadServer& RegistryServer();
// Seconds of the monotonic clock every timing of the phone joystick uses.
double Now();

} // namespace veltrano::phonepad
