// The start-up chime: two bell-like notes, synthesised.
#pragma once

#include "v32asm/rom.h"

namespace biosgen {

// The BIOS sound has a fixed length; the chime is heard for about 0.75 s and silence fills
// the rest, so the last sample is silent.
constexpr int ChimeSamples = 105'728;
constexpr int ChimeSampleRate = 44'100;

v32asm::Sound synthesiseChime();

} // namespace biosgen
