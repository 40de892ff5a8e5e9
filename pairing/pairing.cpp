// The registry's pairing operations: the sheet over the main window, and the pad commands the
// shell hands it while it is open.
#include <QDialog>
#include <QTimer>

#include "pairing/pairing_sheet.h"
#include "phonepad/phone_pad.h"
#include "platform/monotonic_clock.h"

namespace {

// The registry operations the sheet shows, four times a second.
VLTPairingRegistry Registry() {
    return {&VLTPhonePad::phones, &VLTPhonePad::nameOfController, &VLTPhonePad::nameOfGamepad,
            &VLTPhonePad::disconnectGamepad};
}

// A window shows one sheet at a time (the pairing sheet, or another one such as a game's page).
bool HasSheet(const QWidget* window) {
    const auto dialogs = window->findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* dialog) {
        return dialog->isVisible() && dialog->windowModality() != Qt::NonModal;
    });
}

} // namespace

void VLTPhonePad::showPairing(QWidget* parent) {
    // A controller plugged in just before shows on the sheet's first refresh.
    QTimer::singleShot(0, parent, [] { RefreshPads(); });
    QWidget* window = parent->window();
    if (VLTPairSheet::Current() != nullptr || HasSheet(window)) return;

    Start();
    const auto address = PageAddress();
    // Without an address the error says why; with one there is none to ask for.
    const QString error = address ? QString() : QString::fromStdString(StartError().value_or(""));
    VLTPairSheet::Open(window,
                       {Registry(), address ? std::optional(QString::fromStdString(*address)) : std::nullopt,
                        error, &veltrano::platform::MonotonicSeconds});
}

bool VLTPhonePad::pairingNav(VLTNav nav) {
    VLTPairSheet* sheet = VLTPairSheet::Current();
    return sheet != nullptr && sheet->handleNav(nav);
}
