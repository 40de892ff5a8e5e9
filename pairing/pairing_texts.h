// The pairing sheet's texts, as the player reads them, in the player's language.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace VLTPairingTexts {

inline QString IntroTitle() {
    return QCoreApplication::translate("VLTPairingSheet", "Connect to the same Wi-Fi");
}
inline QString IntroBody() {
    return QCoreApplication::translate("VLTPairingSheet",
                                       "Your phone and this computer must be connected to the same "
                                       "Wi-Fi network: the phone sends its buttons to "
                                       "Veltrano straight through it. Turn off mobile data if the "
                                       "phone can't connect, and avoid guest networks, "
                                       "which keep devices apart.");
}
inline QString ShowCode() {
    return QCoreApplication::translate("VLTPairingSheet", "Show the QR code");
}
inline QString Cancel() {
    return QCoreApplication::translate("VLTPairingSheet", "Cancel");
}
inline QString PairTitle() {
    return QCoreApplication::translate("VLTPairingSheet", "Phone joystick");
}
inline QString Disconnect() {
    return QCoreApplication::translate("VLTPairingSheet", "Disconnect");
}
inline QString Close() {
    return QCoreApplication::translate("VLTPairingSheet", "Close");
}
inline QString SameWifi() {
    return QCoreApplication::translate("VLTPairingSheet", "Same Wi-Fi");
}
inline QString YourPhone() {
    return QCoreApplication::translate("VLTPairingSheet", "Your phone");
}
inline QString ThisComputer() {
    return QCoreApplication::translate("VLTPairingSheet", "This computer");
}

// The instructions end with the page address without its key: the key is in the QR code, and a
// phone typing the bare address is told the link is incomplete.
inline QString Instructions(const QString& pageAddress) {
    return QCoreApplication::translate(
               "VLTPairingSheet",
               "Scan the code with the camera of each phone, up to 4. They must be on the same Wi-Fi as "
               "this computer.\n\nEach phone asks for a name and takes the next free gamepad: P1, P2, "
               "P3, P4. With the 4 taken, a new phone can disconnect one.\n\nThen tap \"Use joystick\": "
               "it works in the menus and in the games.\n\n") +
           pageAddress.left(pageAddress.indexOf('#'));
}

} // namespace VLTPairingTexts
