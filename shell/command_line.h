// The veltrano program's command line: what it was asked to do, and the texts it answers with.
// Kept apart from main so that every answer is checked without starting Qt.
#pragma once

#include <string>
#include <vector>

namespace veltrano::host {

struct CommandLine {
    enum class Action { Play, Help, Version, Error };
    Action What = Action::Play;
    std::string Rom;  // Play: the cartridge to play, "" for none (the catalog opens)
    std::string Text; // Help, Version: for standard output; Error: for standard error
};

// Reads the arguments after the program's name, once Qt has taken its own options out. --help
// and --version win wherever they stand, so they answer even beside options only Qt knows.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "" when the cartridge at path can be opened for reading; otherwise the line that says why not.
std::string CartridgeOpenError(const std::string& path);

} // namespace veltrano::host
