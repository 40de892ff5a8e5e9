// The pairing sheet's texts, as the player reads them.
#pragma once

#include <QString>

namespace VLTPairingTexts {

inline const QString IntroTitle = QStringLiteral("Connect to the same Wi-Fi");
inline const QString IntroBody = QStringLiteral("Your phone and this computer must be connected to the same "
                                                "Wi-Fi network: the phone sends its buttons to "
                                                "Veltrano straight through it. Turn off mobile data if the "
                                                "phone can't connect, and avoid guest networks, "
                                                "which keep devices apart.");
inline const QString ShowCode = QStringLiteral("Show the QR code");
inline const QString Cancel = QStringLiteral("Cancel");
inline const QString PairTitle = QStringLiteral("Phone joystick");
inline const QString Disconnect = QStringLiteral("Disconnect");
inline const QString Close = QStringLiteral("Close");
inline const QString SameWifi = QStringLiteral("Same Wi-Fi");
inline const QString YourPhone = QStringLiteral("Your phone");
inline const QString ThisComputer = QStringLiteral("This computer");

// The instructions end with the page address without its key: the key is in the QR code, and a
// phone typing the bare address is told the link is incomplete.
inline QString Instructions(const QString& pageAddress) {
    return QStringLiteral(
               "Scan the code with the camera of each phone, up to 4. They must be on the same Wi-Fi as "
               "this computer.\n\nEach phone asks for a name and takes the next free gamepad: P1, P2, "
               "P3, P4. With the 4 taken, a new phone can disconnect one.\n\nThen tap \"Use joystick\": "
               "it works in the menus and in the games.\n\n") +
           pageAddress.left(pageAddress.indexOf('#'));
}

} // namespace VLTPairingTexts
