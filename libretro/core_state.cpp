#include "libretro/core_state.h"

namespace veltrano::core {

CoreState& Core() {
    // Built on first use, which is the frontend's first call into the core.
    static CoreState state;
    return state;
}

bool Environment(unsigned command, void* data) {
    const retro_environment_t environment = Core().environ_cb;
    return environment && environment(command, data);
}

} // namespace veltrano::core
