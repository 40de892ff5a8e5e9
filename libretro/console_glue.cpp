/*
 * Connects the console's outward hooks to the core. Each V32::Callbacks entry points at a function
 * that reaches the renderer through Core().Video, or at LOG and THROW. ContextReset runs
 * InstallConsoleCallbacks only after InitRendering, so every hook finds a renderer that is already
 * set up.
 */
#include "libretro/console_glue.h"

#include "core/callbacks.h"
#include "libretro/core_state.h"
#include "libretro/logging.h"

namespace veltrano::core {

namespace {
VideoOutput& Video() {
    return Core().Video;
}

// Renderer state changes flush the quad queue, so unchanged values are not passed on.
void SetMultiplyColor(V32::GPUColor color) {
    if (Video().GetMultiplyColor() != color) Video().SetMultiplyColor(color);
}

void SetBlendingMode(int mode) {
    if (Video().GetBlendingMode() != mode) Video().SetBlendingMode(mode);
}

void SelectTexture(int texture) {
    if (Video().GetSelectedTexture() != texture) Video().SelectTexture(texture);
}

// Cartridge textures are numbered from 0 to GPUMaximumCartridgeTextures - 1; the BIOS texture is
// addressed as -1 instead.
void UnloadCartridgeTextures() {
    for (int texture = 0; texture < V32::Constants::GPUMaximumCartridgeTextures; ++texture)
        Video().UnloadTexture(texture);
}
} // namespace

void InstallConsoleCallbacks() {
    using namespace V32::Callbacks;
    ClearScreen = [](V32::GPUColor color) { Video().ClearScreen(color); };
    DrawQuad = [](V32::GPUQuad& quad) { Video().AddQuadToQueue(quad); };
    // The three state setters go through the filtering wrappers above, not straight to the
    // renderer.
    V32::Callbacks::SetMultiplyColor = SetMultiplyColor;
    V32::Callbacks::SetBlendingMode = SetBlendingMode;
    V32::Callbacks::SelectTexture = SelectTexture;
    LoadTexture = [](int texture, const V32::GPUColor* pixels) { Video().LoadTexture(texture, pixels); };
    V32::Callbacks::UnloadCartridgeTextures = UnloadCartridgeTextures;
    UnloadBiosTexture = [] { Video().UnloadTexture(-1); };
    LogLine = [](const std::string& text) { LOG(text); };
    ThrowException = [](const std::string& text) { THROW(text); };
}

} // namespace veltrano::core
