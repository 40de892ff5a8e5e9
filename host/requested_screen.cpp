/*
 * Opens the phone pairing sheet over the main window when VELTRANO_SCREEN asks for it.
 */
#include "requested_screen.h"

#include <QMainWindow>
#include <QTimer>

#include "phone_pad.h"

void VLTOpenRequestedScreen(QMainWindow& window) {
    if (qgetenv("VELTRANO_SCREEN") != "pairing") return;
    // With the window as context, Qt drops this call if the window is destroyed first.
    QTimer::singleShot(0, &window, [&window] { VLTPhonePad::showPairing(&window); });
}
