// The services of other parts of the application that the shell calls: the memory-card sync
// around a game, the phone joystick (its buttons, its pairing sheet and its automatic start) and
// the game web page sheet. The shell holds them as plain operations so that it builds and runs
// before every service is there: until one is wired in, its default does nothing (a sync
// finishes at once, no sheet opens, no phone presses anything).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "game.h"
#include "navigation.h"

class QMainWindow;

struct VLTShellServices {
    using Done = std::function<void()>;
    // Fetches the server's card before a game starts / uploads it after the game; `done` runs on
    // the main thread when the game may start / when the upload is over.
    std::function<void(const VLTGame&, Done)> syncBefore = [](const VLTGame&, Done done) { done(); };
    std::function<void(const VLTGame&, Done)> syncAfter = [](const VLTGame&, Done done) { done(); };

    // The phones' button words of all four ports, ORed (bits as the console's buttons, plus 0x8000
    // for "leave the game").
    std::function<uint32_t()> phoneButtons = [] { return 0u; };
    // Starts the phone server at launch when pairing was left on.
    std::function<void()> startIfPaired = [] {};
    std::function<void(QMainWindow*)> showPairing = [](QMainWindow*) {};
    // Whether an open sheet took the command.
    std::function<bool(VLTNav)> pairingNav = [](VLTNav) { return false; };
    std::function<bool(VLTNav)> webSheetNav = [](VLTNav) { return false; };
    std::function<void(const VLTGame&, QMainWindow*)> showPage = [](const VLTGame&, QMainWindow*) {};
};
