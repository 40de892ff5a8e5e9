// The console's standard BIOS, a complete V32-BIOS file image built from resources/bios and
// linked in through the veltrano_bios library, for when no BIOS file is given.
#pragma once

#include <cstddef>

extern const unsigned char embedded_StandardBios[];
constexpr std::size_t embedded_StandardBiosSize = 1'073'060;
