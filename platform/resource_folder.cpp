#include "platform/resource_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace veltrano::platform {

QString ResourceFolder() {
    return ResourceFolderFor(QCoreApplication::applicationDirPath());
}

QString ResourceFolderFor(const QString& programFolder) {
    const QString source = QStringLiteral(VELTRANO_SOURCE_RESOURCES);
    // A build run on a machine that also has the package installed uses its own tree's files.
    const QString build = QDir::cleanPath(QStringLiteral(VELTRANO_BUILD_FOLDER)) + '/';
    if ((QDir::cleanPath(programFolder) + '/').startsWith(build)) return source;
    QStringList candidates{programFolder + "/../share/veltrano"};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << data + "/veltrano";
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + "/phonepad/pad.html")) return QDir::cleanPath(folder);
    return source;
}

} // namespace veltrano::platform
