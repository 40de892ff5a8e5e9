#include "style/sheet_style.h"

#include <QDialog>

#include "style/screen_style.h"

namespace VLTStyle {

void dressSheet(QDialog& sheet) {
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    // Widgets take the dialog's font unless they set their own size: the face is the screens'.
    sheet.setFont(font(15));
    QPalette colours = sheet.palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(Panel));
    colours.setColor(QPalette::WindowText, QColor::fromRgb(MainText));
    colours.setColor(QPalette::Text, QColor::fromRgb(MainText));
    colours.setColor(QPalette::ButtonText, QColor::fromRgb(MainText));
    colours.setColor(QPalette::Button, QColor::fromRgb(ButtonFocused));
    sheet.setPalette(colours);
}

} // namespace VLTStyle
