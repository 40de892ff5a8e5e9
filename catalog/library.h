// The on-disk library: the support folder and the names of every file the application keeps for
// a game. It holds no state in memory; whether a game is installed or has an update is read from
// the disk each time, so downloads, screens, the player and card sync always agree.
//
// support folder/            $VELTRANO_SUPPORT, else ~/.local/share/Veltrano
//   catalog.json             the last catalog document that parsed
//   roms/<id>.v32            installed bare cartridge      roms/<id>.v32.part   its partial download
//   roms/<id>.v32.zip        installed zipped package      roms/<id>.zip.part   its partial download
//   roms/<id>.sha            digest of the installed game (written only after the game is in place)
//   saves/<id>.memc          memory card of a bare cartridge (<id>.v32.memc for a package)
#pragma once

#include <QString>

#include "catalog/game.h"

class VLTLibrary {
  public:
    // Folders are created (with their parents) on every request; a failure to create shows up
    // later as the failing file operation.
    static QString supportDir();
    static QString subdir(const QString& name);
    static QString savesDir() { return subdir("saves"); }
    static QString catalogPath() { return supportDir() + "/catalog.json"; }

    static QString romPath(const VLTGame& game);
    static QString partPath(const VLTGame& game);
    static QString shaPath(const VLTGame& game);

    // The digest file's text without surrounding blanks and line ends; empty when missing.
    static QString readSha(const VLTGame& game);
    // A non-empty cartridge file and a 64-character digest file.
    static bool isInstalled(const VLTGame& game);
    // Installed, with a catalog digest that differs (ignoring letter case) from the stored one.
    static bool hasUpdate(const VLTGame& game);
    // Replaces the digest file in one step with the catalog's digest text; false when it could not
    // be written (the game then does not count as installed).
    static bool markInstalled(const VLTGame& game);
    // Deletes the cartridge, the partial download and the digest file, in that order, ignoring
    // failures. Memory cards and sync records stay.
    static void remove(const VLTGame& game);
};
