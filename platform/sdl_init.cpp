#include "platform/sdl_init.h"

#include <SDL.h>

namespace veltrano::platform {

bool InitSdlSubsystems(uint32_t flags) {
    // Controller events would otherwise stop whenever SDL has no window of its own in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL's event loop would otherwise turn SIGINT and SIGTERM into quit events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags) == 0;
}

} // namespace veltrano::platform
