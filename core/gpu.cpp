#include "gpu.h"

#include "callbacks.h"

namespace V32 {

bool V32GPU::ReadPort(int32_t, V32Word&) {
    return false;
}
bool V32GPU::WritePort(int32_t, V32Word) {
    return false;
}

void V32GPU::Reset() {
    RemainingPixels = Constants::PixelsPerFrame;
    Callbacks::SelectTexture(-1);
    Callbacks::SetMultiplyColor(GPUColor{255, 255, 255, 255});
    Callbacks::SetBlendingMode(32);
    Callbacks::ClearScreen(GPUColor{0, 0, 0, 255});
}

void V32GPU::ChangeFrame() {
    RemainingPixels = Constants::PixelsPerFrame;
}

void V32GPU::InsertCartridgeTextures(int32_t count) {
    if (count > Constants::GPUMaximumCartridgeTextures)
        Fail("Attempting to insert too many cartridge textures");
    LoadedCartridgeTextures = count;
}

void V32GPU::RemoveCartridgeTextures() {
    LoadedCartridgeTextures = 0;
    Callbacks::UnloadCartridgeTextures();
}

} // namespace V32
