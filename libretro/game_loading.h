// Loading and unloading a game, and the OpenGL context's life: nothing is read from disk until
// the frontend's context is ready, because loading textures needs the renderer.
#pragma once

#include "libretro/retro_abi.h"

namespace veltrano::core {

bool LoadGame(const retro_game_info* game);
void UnloadGame();
void ContextReset();
void ContextDestroy();

} // namespace veltrano::core
