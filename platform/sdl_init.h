// Starts SDL subsystems the way this application needs them: SDL never owns windows or signals
// here (Qt does), and controllers keep reporting while a Qt window has the focus.
#pragma once

#include <cstdint>

namespace veltrano::platform {

// SDL_InitSubSystem with the application's hints set first; false when SDL refuses.
bool InitSdlSubsystems(uint32_t flags);

} // namespace veltrano::platform
