// The application's data files (the phone page, the BIOS's texts, the credits, the demo site).
#pragma once

#include <QString>

namespace veltrano::platform {

// Where the running program finds them (see ResourceFolderFor).
QString ResourceFolder();

// For a program in `programFolder`: the source tree's resources when it runs from this build's
// folder; otherwise ../share/veltrano beside it (an install under any prefix, or moved as a
// whole), then veltrano/ in the XDG data directories (~/.local/share, XDG_DATA_DIRS: a program
// installed in /usr/games, or started through a link elsewhere), and the source tree last.
// A folder counts only if it holds the phone page, which every install has.
QString ResourceFolderFor(const QString& programFolder);

} // namespace veltrano::platform
