// The application's resource folder (logo, credits texts, licences, phone page): the installed
// data folder <prefix>/share/veltrano beside the program's <prefix>/bin, or the source tree's
// resources/ when the program runs from a build folder.
#pragma once

#include <QString>

namespace veltrano::platform {

QString ResourceFolder();
// A file in the resource folder.
QString ResourcePath(const QString& name);

} // namespace veltrano::platform
