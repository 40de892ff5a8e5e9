// The picture VELTRANO_SHOT asks for: the sheet over the window when one is open, else the
// window's content, written as PNG in one step.
#pragma once

#include <QImage>
#include <QString>

class VLTMainWindow;

namespace veltrano::host {

// The sheet's content (with the pages of any web views in it laid over it, since they draw outside
// the widget tree) or the window's content area.
QImage CaptureWindow(const VLTMainWindow& window);
// Writes the picture atomically; false when it could not be written.
bool SavePicture(const QImage& picture, const QString& path);

} // namespace veltrano::host
