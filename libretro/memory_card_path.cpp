/*
 * Turns a cartridge path into its card path: backslashes become slashes, and the directory and
 * last extension are dropped. For example, "C:\games\Foo.zip" with save directory "/saves" gives
 * "/saves/Foo.memc". A name without a dot is kept whole.
 */
#include "libretro/memory_card_path.h"

#include <algorithm>

namespace veltrano::core {

namespace {
std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
} // namespace

std::string GetMemoryCardPath(const std::string& saveDirectory, const std::string& cartridgePath) {
    const std::string path = WithForwardSlashes(cartridgePath);
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string baseName = fileName.substr(0, fileName.rfind('.'));
    return WithForwardSlashes(saveDirectory) + "/" + baseName + ".memc";
}

} // namespace veltrano::core
