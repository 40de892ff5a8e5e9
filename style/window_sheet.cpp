/*
 * A child widget that covers its top-level window below any visible QMainWindow menu bar, kept in
 * place by watching the window's resize and child-added events. showOverWindow records the
 * window's focus widget, and closeSheet gives focus back to it.
 */
#include "style/window_sheet.h"

#include <QEvent>
#include <QMainWindow>

VLTWindowSheet::VLTWindowSheet(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    Place();
}

void VLTWindowSheet::showOverWindow() {
    Before = window()->focusWidget();
    show();
    raise();
}

void VLTWindowSheet::closeSheet() {
    close();
    // The QPointer is null if that widget has been deleted, so no focus is set in that case.
    if (Before) Before->setFocus(Qt::OtherFocusReason);
}

void VLTWindowSheet::Place() {
    QRect area = parentWidget()->rect();
    if (const auto* main = qobject_cast<QMainWindow*>(parentWidget()))
        if (main->menuWidget() && main->menuWidget()->isVisible())
            area.setTop(main->menuWidget()->geometry().bottom() + 1);
    setGeometry(area);
}

bool VLTWindowSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
    // A click elsewhere in the window (or a new screen) must not take the keyboard away.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) raise();
    return QWidget::eventFilter(watched, event);
}
