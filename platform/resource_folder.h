// The application's data files (BIOS sources' output, the phone page, texts): installed beside
// the program in ../share/veltrano, or the source tree's resources when run from a build.
#pragma once

#include <QString>

namespace veltrano::platform {

QString ResourceFolder();

} // namespace veltrano::platform
