/*
 * Parses the command line and builds the texts the program prints. Any argument that starts with
 * "-", other than "-" itself, counts as an option until "--" appears; everything else counts as a
 * cartridge path. The answers are checked in a fixed order: help, then version, then the first
 * unknown option, then more than one path, then play. CartridgeOpenError opens the file to check
 * that it can be read and gives its error text in the C locale.
 */
#include "shell/command_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::host {

namespace {

constexpr const char* Usage =
    "Usage: veltrano [options] [cartridge]\n"
    "Plays a V32 cartridge (a .v32 file or a zipped package); without one, it\n"
    "opens the catalog.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and leave\n"
    "  -v, --version  show the version and leave\n"
    "  --             take what follows as the cartridge, even if it starts with -\n"
    "\n"
    "Qt's own options (such as -platform or -qwindowgeometry) are accepted too.\n";

CommandLine Failure(const std::string& text) {
    return {CommandLine::Action::Error, "",
            "veltrano: " + text + "\nTry 'veltrano --help' for more information.\n"};
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    bool help = false, version = false, optionsEnded = false;
    std::vector<std::string> paths;
    std::string unknown;
    for (const std::string& argument : arguments) {
        // An empty argument and a lone "-" count as paths, so they reach the later check for the
        // number of cartridges.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
            paths.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "-h" || argument == "--help")
            help = true;
        else if (argument == "-v" || argument == "--version")
            version = true;
        else if (unknown.empty())
            unknown = argument;
    }
    // Help wins over everything, so "-x --help" still prints the usage.
    if (help) return {CommandLine::Action::Help, "", Usage};
    if (version) return {CommandLine::Action::Version, "", "veltrano " VELTRANO_VERSION "\n"};
    if (!unknown.empty()) return Failure("unknown option '" + unknown + "'");
    if (paths.size() > 1)
        return Failure("one cartridge at a time, but " + std::to_string(paths.size()) + " were given");
    return {CommandLine::Action::Play, paths.empty() ? "" : paths[0], ""};
}

std::string CartridgeOpenError(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = file < 0 ? errno : 0;
    struct stat status {};
    // A folder opens for reading too; the core could still not play it.
    if (file >= 0 && ::fstat(file, &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
    if (file >= 0) ::close(file);
    if (error == 0) return "";
    // The application has set the C library to the user's language by now; the reason is asked
    // for in the C locale so that the line stays English like the rest of it.
    const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // When the C locale cannot be made, the message falls back to the current locale.
    const std::string reason = english ? ::strerror_l(error, english) : std::strerror(error);
    if (english) ::freelocale(english);
    return "veltrano: cannot open " + path + ": " + reason + "\n";
}

} // namespace veltrano::host
