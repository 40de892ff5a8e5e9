// The last step of a game download, run on a worker thread: check the finished partial file
// against the catalog's digest and, when it matches, put it in the library in place of the
// previous version.
#pragma once

#include <QString>
#include <optional>

#include "catalog/game.h"

// Nothing when the game is installed and its digest file written; otherwise the message for the
// user. A damaged file or unreadable package is deleted; a file that could not be installed stays
// for the next attempt.
std::optional<QString> VerifyAndInstall(const VLTGame& game);
