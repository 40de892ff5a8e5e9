// Where the build put the demo cartridges.
#pragma once

#include <string>

namespace games_testing {

inline std::string CartridgePath(const std::string& name) {
    return std::string(GAMES_FOLDER) + "/" + name + ".v32";
}

} // namespace games_testing
