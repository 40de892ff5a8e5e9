// What makes a dialog a sheet of the main window in the screens' look: window-modal, without the
// window manager's minimise and maximise buttons (only a title and close), the screens' typeface
// for every widget in it, and the screens' dark palette.
#pragma once

class QDialog;

namespace VLTStyle {

void dressSheet(QDialog& sheet);

} // namespace VLTStyle
