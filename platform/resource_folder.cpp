#include "platform/resource_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace veltrano::platform {

QString ResourceFolder() {
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/veltrano";
    return QDir(installed).exists() ? installed : QStringLiteral(VELTRANO_SOURCE_RESOURCES);
}

} // namespace veltrano::platform
