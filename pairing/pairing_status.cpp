/*
 * Builds the sheet's view of the registry from scratch on each call: a status line chosen by the
 * phone count, and for each of the four ports a row naming its controller, its phone, or a dash.
 */
#include "pairing/pairing_status.h"

#include <QCoreApplication>

VLTPairingStatus VLTReadPairingStatus(const VLTPairingRegistry& registry) {
    VLTPairingStatus status;
    const long phones = registry.phones();
    status.connected = phones > 0;
    // Zero, one and more phones take separate strings; for example, 3 gives "✓ 3 phones
    // connected".
    status.line = phones == 0 ? QCoreApplication::translate("VLTPairingSheet", "Waiting for a phone…")
                  : phones == 1
                      ? QCoreApplication::translate("VLTPairingSheet", "✓ 1 phone connected")
                      : QCoreApplication::translate("VLTPairingSheet", "✓ %1 phones connected").arg(phones);
    for (int port = 0; port < 4; ++port) {
        VLTPortRow& row = status.rows[static_cast<size_t>(port)];
        QString content = QStringLiteral("—");
        // A controller's port is never a phone's, but the controller is asked first, as its
        // name is the one the console sees.
        if (const auto controller = registry.nameOfController(port)) {
            content = QStringLiteral("🎮 ") + QString::fromStdString(*controller);
            row.used = true;
        } else if (const auto phone = registry.nameOfGamepad(port)) {
            content = QStringLiteral("📱 ") + QString::fromStdString(*phone);
            // Only a phone's row sets phone, so controllers never get a Disconnect button.
            row.used = row.phone = true;
        }
        // Ports are numbered from 1 for the player, so port 0 shows as P1, with three spaces
        // before the name or the dash.
        row.text = QStringLiteral("P%1   %2").arg(port + 1).arg(content);
    }
    return status;
}
