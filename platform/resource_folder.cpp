#include "resource_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace veltrano::platform {

QString ResourceFolder() {
    // Without an application object (unit tests) there is no program folder to start from.
    if (QCoreApplication::instance() != nullptr) {
        const QString installed = QCoreApplication::applicationDirPath() + "/../share/veltrano";
        if (QDir(installed).exists()) return QDir(installed).canonicalPath();
    }
    return QStringLiteral(VELTRANO_SOURCE_RESOURCES);
}

QString ResourcePath(const QString& name) {
    return ResourceFolder() + "/" + name;
}

} // namespace veltrano::platform
