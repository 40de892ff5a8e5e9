#include "shell/window_shot.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>

#include "player/emulator_view.h"
#include "shell/main_window.h"

namespace veltrano::host {

QImage CaptureWindow(const VLTMainWindow& window) {
    QWidget* sheet = window.sheet();
    QWidget* content = sheet != nullptr ? sheet : window.centralWidget();
    if (content == nullptr) return {};
    // A sheet drawn inside the window (the question, the catalog server) dims the screen under it:
    // the picture is the window where the sheet lies, screen included.
    if (sheet != nullptr && !sheet->isWindow())
        return sheet->parentWidget()->grab(sheet->geometry()).toImage();
    // A game draws in a native window of its own, which a widget's picture leaves out: the
    // display's picture of its place is taken instead.
    if (sheet == nullptr && dynamic_cast<VLTEmulatorView*>(content) != nullptr &&
        window.screen() != nullptr) {
        const QRect place(content->mapTo(&window, QPoint()), content->size());
        return window.screen()
            ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
            .toImage();
    }
    QImage picture = content->grab().toImage();
    if (sheet == nullptr) return picture;
    // A web page is drawn by its own renderer; its own snapshot goes over its place in the sheet.
    QPainter painter(&picture);
    for (QWidget* child : sheet->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView") && child->isVisible())
            painter.drawPixmap(child->mapTo(sheet, QPoint()), child->grab());
    return picture;
}

bool SavePicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    return !picture.isNull() && file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") &&
           file.commit();
}

} // namespace veltrano::host
