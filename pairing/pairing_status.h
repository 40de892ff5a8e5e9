// What the pairing sheet shows about the four ports and the phones, read from the pad registry
// four times a second: who drives each port (a controller, a phone or nobody) and the status line.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

// The registry operations the sheet reads. The sheet gets them as functions so that its texts
// can be checked against any arrangement of phones and controllers.
struct VLTPairingRegistry {
    std::function<long()> phones;
    std::function<std::optional<std::string>(int port)> nameOfController;
    std::function<std::optional<std::string>(int port)> nameOfGamepad;
    std::function<void(int port)> disconnectGamepad;
};

struct VLTPortRow {
    QString text;       // "P2   📱 Ann"
    bool used = false;  // drawn bright; a free port is dimmed
    bool phone = false; // a phone (held or reconnecting): its Disconnect button shows
};

struct VLTPairingStatus {
    QString line;           // "Waiting for a phone…", "✓ 1 phone connected", ...
    bool connected = false; // at least one phone: the line turns green
    std::array<VLTPortRow, 4> rows;
};

VLTPairingStatus VLTReadPairingStatus(const VLTPairingRegistry& registry);
