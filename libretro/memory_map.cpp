/*
 * Both functions hand the frontend the same MemoryMap, whose descriptor pointer stays fixed on
 * CoreState's two-entry array; only the count changes. Clearing publishes zero entries. Publishing
 * lists RAM from address 0 and then the card at 0x1000000, right where RAM ends, each only when
 * its memory exists.
 */
#include "libretro/memory_map.h"

#include "libretro/core_state.h"

namespace veltrano::core {

void ClearMemoryMap() {
    Core().MemoryMap.num_descriptors = 0;
    Environment(RETRO_ENVIRONMENT_SET_MEMORY_MAPS, &Core().MemoryMap);
}

void PublishMemoryMap() {
    CoreState& core = Core();
    unsigned count = 0;
    if (core.Console.RAM.Words()) {
        core.MemoryDescriptors[count++] = {
            RETRO_MEMDESC_SYSTEM_RAM, core.Console.RAM.Words(), 0, 0, 0, 0, 0x1000000, nullptr};
    }
    if (core.Console.HasMemoryCard() && core.Console.MemoryCardController.Words()) {
        core.MemoryDescriptors[count++] = {
            0, core.Console.MemoryCardController.Words(), 0, 0x1000000, 0, 0, 0x100000, nullptr};
    }
    core.MemoryMap.num_descriptors = count;
    Environment(RETRO_ENVIRONMENT_SET_MEMORY_MAPS, &core.MemoryMap);
}

} // namespace veltrano::core
