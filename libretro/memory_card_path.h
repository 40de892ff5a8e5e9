// Where a cartridge's memory card lives: the save directory plus the cartridge's base name
// with ".memc". A bare cartridge and a zipped package of the same name share one card.
#pragma once

#include <string>

namespace veltrano::core {

std::string GetMemoryCardPath(const std::string& saveDirectory, const std::string& cartridgePath);

} // namespace veltrano::core
