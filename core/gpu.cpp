#include "core/gpu.h"

#include <algorithm>

#include "core/callbacks.h"

namespace V32 {

namespace {
// A clear is charged half a screen of pixels, not a whole one: eighteen fit in a frame.
constexpr int32_t ClearScreenCost = Constants::ScreenWidth * Constants::ScreenHeight / 2;
} // namespace

V32GPU::V32GPU() : Textures(1 + Constants::GPUMaximumCartridgeTextures) {
    UpdateSelection();
}

void V32GPU::Reset() {
    Registers = GPURegisterBlock{};
    Callbacks::SelectTexture(Registers.SelectedTexture);
    Callbacks::SetMultiplyColor(Registers.MultiplyColor);
    Callbacks::SetBlendingMode(Registers.ActiveBlending);
    UpdateSelection();

    // Programs define their regions after every reset.
    std::fill(Textures.begin(), Textures.end(), GPUTexture{});
    // The reset clear is free: it is not part of any frame's drawing.
    Callbacks::ClearScreen(Registers.ClearColor);
}

void V32GPU::InsertCartridgeTextures(int32_t count) {
    if (count > Constants::GPUMaximumCartridgeTextures)
        Fail("Attempting to insert too many cartridge textures");
    LoadedCartridgeTextures = count;
}

// The selection registers stay as they are: the region tables outlive the cartridge.
void V32GPU::RemoveCartridgeTextures() {
    LoadedCartridgeTextures = 0;
    Callbacks::UnloadCartridgeTextures();
}

void V32GPU::UpdateSelection() {
    SelectedTexture = &Texture(Registers.SelectedTexture);
    SelectedRegion = &SelectedTexture->Regions[Registers.SelectedRegion];
}

bool V32GPU::ChargePixels(int32_t cost) {
    if (Registers.RemainingPixels < 0) return false;
    Registers.RemainingPixels -= cost;
    if (Registers.RemainingPixels >= 0) return true;
    // Once anything is dropped, everything else in this frame is dropped too.
    Registers.RemainingPixels = -1;
    return false;
}

void V32GPU::ClearScreen() {
    if (ChargePixels(ClearScreenCost)) Callbacks::ClearScreen(Registers.ClearColor);
}

} // namespace V32
