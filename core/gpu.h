// The GPU: turns port writes into drawing callbacks and charges them against a pixel budget.
// It keeps no pixels, only the region tables of every texture and its registers.
#pragma once

#include <vector>

#include "core/device_interfaces.h"
#include "core/io_ports.h"

namespace V32 {

// A rectangle of a texture and its anchor, in texels. Min above max mirrors the image.
struct GPURegion {
    int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    int32_t HotspotX = 0, HotspotY = 0;
};
static_assert(sizeof(GPURegion) == 24);

struct GPUTexture {
    GPURegion Regions[Constants::GPURegionsPerTexture];
};
static_assert(sizeof(GPUTexture) == 98'304);

// The registers in port order (port n is word n), so that reads index them and a snapshot
// copies the block as it is. Defaults are the values a reset gives.
struct GPURegisterBlock {
    V32Word Command; // never written: the port only triggers commands
    int32_t RemainingPixels = Constants::PixelsPerFrame;
    GPUColor ClearColor{0, 0, 0, 255};          // opaque black
    GPUColor MultiplyColor{255, 255, 255, 255}; // opaque white: no tint
    int32_t ActiveBlending = BlendingAlpha;
    int32_t SelectedTexture = -1; // the BIOS texture
    int32_t SelectedRegion = 0;
    int32_t DrawingPointX = 0, DrawingPointY = 0;
    float DrawingScaleX = 1.0f, DrawingScaleY = 1.0f;
    float DrawingAngle = 0; // radians, clockwise on screen
};
static_assert(sizeof(GPURegisterBlock) == 48);

class V32GPU final : public V32ControlInterface {
  public:
    V32GPU();
    // The selection points into the texture tables, so a copy would point into the original.
    V32GPU(const V32GPU&) = delete;
    V32GPU& operator=(const V32GPU&) = delete;

    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;

    void Reset();
    void ChangeFrame() { Registers.RemainingPixels = Constants::PixelsPerFrame; }
    void InsertCartridgeTextures(int32_t count);
    void RemoveCartridgeTextures();

    void ClearScreen();
    void DrawRegion(bool zoom, bool rotate);

    // Texture -1 is the BIOS texture, 0-255 the cartridge textures.
    GPUTexture& Texture(int32_t textureId) { return Textures[static_cast<size_t>(textureId + 1)]; }
    // Points the selected texture and region at the entries the two selection registers name;
    // also for a snapshot that has just restored the registers.
    void UpdateSelection();

    GPURegisterBlock Registers;
    int32_t LoadedCartridgeTextures = 0;
    // The BIOS table first, then cartridge textures 0-255: the tables a snapshot holds are
    // one contiguous block.
    std::vector<GPUTexture> Textures;
    GPUTexture* SelectedTexture = nullptr;
    GPURegion* SelectedRegion = nullptr;
    // The quad built by the last draw.
    GPUQuad Quad;

  private:
    // Charges an operation against the frame's budget; false when it does not fit.
    bool ChargePixels(int32_t cost);
};

} // namespace V32
