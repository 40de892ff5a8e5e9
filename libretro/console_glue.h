// Points the console's outward callbacks at the renderer and the core's log.
#pragma once

namespace veltrano::core {

void InstallConsoleCallbacks();

} // namespace veltrano::core
