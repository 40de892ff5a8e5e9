// The pad registry: the phone joystick's face towards the rest of the application. Physical
// controllers and phones share the four console ports: a controller with the full profile takes
// the first port no controller uses and no phone holds or reserves, and keeps it while
// connected; phones take slots through the pad server (pad_server.h) and never a controller's
// port. Every operation runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "navigation/navigation.h"
#include "phonepad/pad_presence.h"

namespace veltrano::platform {
class GameControllers;
}
class QWidget;

class VLTPhonePad {
  public:
    // The controllers the registry follows; set once at start-up, before any other call.
    static void UseControllers(veltrano::platform::GameControllers* controllers);

    // Brings the controller-to-port map in line with the connected controllers.
    static void RefreshPads();
    // The port (0-3) of a controller (by its id); a controller without a port drives port 0.
    static int gamepadOfController(int32_t controllerId);
    // The name of the controller on a port ("Controller" when it has none), or nothing.
    static std::optional<std::string> nameOfController(int port);
    // Bit n set when a physical controller has port n.
    static uint32_t physicalGamepads();

    // At launch: refreshes the controllers, then starts the pad server when a phone was paired
    // before (the stored setting "phonePadOn").
    static void startIfPaired();
    // Starts the pad server (once; later calls answer at once) and remembers that phones are
    // paired. False when none of the ports 8732-8741 could be bound; a later call tries again.
    static bool Start();
    // The pairing key phones must present: made once from the system's random source and kept
    // in the setting "phonePadKey".
    static std::string PairingKey();
    // The address phones open, "http://ADDRESS:PORT/#KEY", or nothing when the server has not
    // started or this computer has no local network address.
    static std::optional<std::string> PageAddress();
    // Why the pairing sheet cannot show a page address (the server could not start, or there is
    // no local network address), or nothing when it can. Call after Start().
    static std::optional<std::string> StartError();

    // The word of the phone on a port: its held buttons (bits 0-11, bit 15 = leave the game)
    // while its last message is under a second old, ORed with the presses latched since the
    // previous call, which this call clears. 0 outside 0-3.
    static uint32_t buttonsForGamepad(int port);
    // buttonsForGamepad for the four ports ORed (so it empties all four latches).
    static uint32_t buttons();
    // True when a phone holds the port or reserves it (left less than 10 s ago).
    static bool hasGamepad(int port);
    // The phone's name on a port; a reserved port's name ends in " (reconnecting…)". Nothing
    // for a port no phone holds or reserves.
    static std::optional<std::string> nameOfGamepad(int port);
    // The phone on a port: connected, dropped with its reservation's seconds left, or nobody.
    static veltrano::phonepad::PadPresence presenceOfGamepad(int port);
    // How many ports phones hold now (reserved ones do not count).
    static long phones();
    // Frees a port: its phone, if connected, is told it was disconnected from the computer and
    // dropped. Ignored before the server has started and for ports outside 0-3.
    static void disconnectGamepad(int port);

    // The pairing sheet (pairing_sheet.h, in the library veltrano_pairing): opens it over the
    // parent's window, starting the server, unless that window already shows a sheet.
    static void showPairing(QWidget* parent);
    // Hands a navigation command to the open pairing sheet; false when none is open.
    static bool pairingNav(VLTNav nav);
};
