// The GPU's ports. Out-of-range values are clamped or ignored, never an error: only reading
// the command port and writing the pixel budget fail.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "core/callbacks.h"
#include "core/gpu.h"
#include "core/io_ports.h"
#include "core/port_writer_table.h"

namespace V32 {

namespace {

using GPUWords = std::array<V32Word, sizeof(GPURegisterBlock) / sizeof(V32Word)>;
// One word per port: the block's words fill ports 0-11, so ReadPort picks a register by indexing
// this array with the port number.
static_assert(std::tuple_size_v<GPUWords> == GPURegionMinX, "the registers fill the ports before the region");
// Spot checks that fields sit at port number times word size, for example DrawingAngle at word 11.
// Reordering the block's fields breaks the build.
static_assert(offsetof(GPURegisterBlock, RemainingPixels) == GPURemainingPixels * sizeof(V32Word) &&
              offsetof(GPURegisterBlock, ActiveBlending) == GPUActiveBlending * sizeof(V32Word) &&
              offsetof(GPURegisterBlock, DrawingPointX) == GPUDrawingPointX * sizeof(V32Word) &&
              offsetof(GPURegisterBlock, DrawingAngle) == GPUDrawingAngle * sizeof(V32Word));

// Kept in region port order: port GPURegionMinX + k names field k. For example, GPURegionMaxY (15)
// gives index 3, which is MaxY.
constexpr int32_t GPURegion::*RegionFields[] = {&GPURegion::MinX, &GPURegion::MinY,     &GPURegion::MaxX,
                                                &GPURegion::MaxY, &GPURegion::HotspotX, &GPURegion::HotspotY};
static_assert(std::size(RegionFields) == NumberOfGPUPorts - GPURegionMinX);

// Unknown command values do nothing, but the write is still accepted.
bool WriteGPUCommand(V32GPU& gpu, V32Word value) {
    switch (value.AsInteger()) {
    case GPUCommandClearScreen: gpu.ClearScreen(); break;
    case GPUCommandDrawRegion: gpu.DrawRegion(false, false); break;
    case GPUCommandDrawRegionZoomed: gpu.DrawRegion(true, false); break;
    case GPUCommandDrawRegionRotated: gpu.DrawRegion(false, true); break;
    case GPUCommandDrawRegionRotozoomed: gpu.DrawRegion(true, true); break;
    default: break;
    }
    return true;
}

// The budget is the GPU's own account of the frame.
bool WriteGPURemainingPixels(V32GPU&, V32Word) {
    return false;
}

bool WriteGPUClearColor(V32GPU& gpu, V32Word value) {
    // The colour is only stored and takes effect at the next clear, unlike the multiply colour,
    // which goes to the renderer at once.
    gpu.Registers.ClearColor = GPUColor::FromWord(value);
    return true;
}

bool WriteGPUMultiplyColor(V32GPU& gpu, V32Word value) {
    gpu.Registers.MultiplyColor = GPUColor::FromWord(value);
    Callbacks::SetMultiplyColor(gpu.Registers.MultiplyColor);
    return true;
}

bool WriteGPUActiveBlending(V32GPU& gpu, V32Word value) {
    const int32_t mode = value.AsInteger();
    // Only 32 to 34 are accepted; any other value keeps the current mode and still reports
    // success.
    if (mode < BlendingAlpha || mode > BlendingSubtract) return true;
    gpu.Registers.ActiveBlending = mode;
    Callbacks::SetBlendingMode(mode);
    return true;
}

// The renderer hears of every accepted selection, even of the texture already selected.
bool WriteGPUSelectedTexture(V32GPU& gpu, V32Word value) {
    const int32_t texture = value.AsInteger();
    // -1, the BIOS texture, is always selectable. A cartridge texture must be below the loaded
    // count, so with none loaded only -1 passes.
    if (texture < -1 || texture >= gpu.LoadedCartridgeTextures) return true;
    gpu.Registers.SelectedTexture = texture;
    Callbacks::SelectTexture(texture);
    // The pointers are refreshed after the register changes, so later region reads and writes
    // follow the new texture.
    gpu.UpdateSelection();
    return true;
}

bool WriteGPUSelectedRegion(V32GPU& gpu, V32Word value) {
    // Comparing the raw bits as unsigned also rejects negatives: -1 becomes a value far above the
    // region count.
    if (value.AsBinary >= uint32_t(Constants::GPURegionsPerTexture)) return true;
    gpu.Registers.SelectedRegion = value.AsInteger();
    gpu.UpdateSelection();
    return true;
}

// Each instantiation binds one register and its bounds at compile time, so every drawing-point
// port gets its own writer function.
template <int32_t GPURegisterBlock::*Point, int32_t Low, int32_t High>
bool WriteDrawingPoint(V32GPU& gpu, V32Word value) {
    // Values outside the template bounds are clamped, not rejected: writing 5000 to X stores 1640.
    gpu.Registers.*Point = std::clamp(value.AsInteger(), Low, High);
    return true;
}
// A drawing point may lie well off screen so that large images can enter it gradually.
constexpr auto WriteGPUDrawingPointX = WriteDrawingPoint<&GPURegisterBlock::DrawingPointX, -1000, 1640>;
constexpr auto WriteGPUDrawingPointY = WriteDrawingPoint<&GPURegisterBlock::DrawingPointY, -1000, 1360>;

template <float GPURegisterBlock::*Factor> bool WriteDrawingFactor(V32GPU& gpu, V32Word value) {
    const float factor = value.AsFloat();
    // NaN and infinities keep the previous value. Finite values are clamped to ±1024, and that
    // includes the angle.
    if (std::isfinite(factor)) gpu.Registers.*Factor = std::clamp(factor, -1024.0f, 1024.0f);
    return true;
}
constexpr auto WriteGPUDrawingScaleX = WriteDrawingFactor<&GPURegisterBlock::DrawingScaleX>;
constexpr auto WriteGPUDrawingScaleY = WriteDrawingFactor<&GPURegisterBlock::DrawingScaleY>;
constexpr auto WriteGPUDrawingAngle = WriteDrawingFactor<&GPURegisterBlock::DrawingAngle>;

// Region fields go to the selected region of the selected texture, the BIOS texture included.
template <GPUPorts Port, int32_t Low, int32_t High> bool WriteRegionField(V32GPU& gpu, V32Word value) {
    // Writes land in the region that SelectedRegion points at, so the selection must be current
    // before region ports are written.
    gpu.SelectedRegion->*RegionFields[Port - GPURegionMinX] = std::clamp(value.AsInteger(), Low, High);
    return true;
}
// Corner fields stay inside one texture, from 0 to GPUTextureSize - 1.
constexpr int32_t LastTexel = Constants::GPUTextureSize - 1;
constexpr auto WriteGPURegionMinX = WriteRegionField<GPURegionMinX, 0, LastTexel>;
constexpr auto WriteGPURegionMinY = WriteRegionField<GPURegionMinY, 0, LastTexel>;
constexpr auto WriteGPURegionMaxX = WriteRegionField<GPURegionMaxX, 0, LastTexel>;
constexpr auto WriteGPURegionMaxY = WriteRegionField<GPURegionMaxY, 0, LastTexel>;
// A hotspot may lie up to a texture's width outside it.
constexpr auto WriteGPURegionHotspotX = WriteRegionField<GPURegionHotspotX, -1024, 2047>;
constexpr auto WriteGPURegionHotspotY = WriteRegionField<GPURegionHotspotY, -1024, 2047>;

using GPUPortWriter = PortWriter<V32GPU>;
// Pairs each GPU port with its writer; WritePort dispatches through this table.
constexpr std::array<GPUPortWriter, NumberOfGPUPorts> GPUPortWriterTable = BuildPortWriterTable<V32GPU>({
    {GPUCommand, WriteGPUCommand},
    {GPURemainingPixels, WriteGPURemainingPixels},
    {GPUClearColor, WriteGPUClearColor},
    {GPUMultiplyColor, WriteGPUMultiplyColor},
    {GPUActiveBlending, WriteGPUActiveBlending},
    {GPUSelectedTexture, WriteGPUSelectedTexture},
    {GPUSelectedRegion, WriteGPUSelectedRegion},
    {GPUDrawingPointX, WriteGPUDrawingPointX},
    {GPUDrawingPointY, WriteGPUDrawingPointY},
    {GPUDrawingScaleX, WriteGPUDrawingScaleX},
    {GPUDrawingScaleY, WriteGPUDrawingScaleY},
    {GPUDrawingAngle, WriteGPUDrawingAngle},
    {GPURegionMinX, WriteGPURegionMinX},
    {GPURegionMinY, WriteGPURegionMinY},
    {GPURegionMaxX, WriteGPURegionMaxX},
    {GPURegionMaxY, WriteGPURegionMaxY},
    {GPURegionHotspotX, WriteGPURegionHotspotX},
    {GPURegionHotspotY, WriteGPURegionHotspotY},
});

} // namespace

// The command port only triggers; it has nothing to show.
bool V32GPU::ReadPort(int32_t localPort, V32Word& result) {
    // Ports 1-11 read the register's raw word, so float registers come back as their bit patterns.
    // Reading port 0 fails.
    if (localPort > GPUCommand && localPort < GPURegionMinX)
        result = std::bit_cast<GPUWords>(Registers)[static_cast<size_t>(localPort)];
    else if (localPort >= GPURegionMinX && localPort < NumberOfGPUPorts)
        result = V32Word::FromInteger(SelectedRegion->*RegionFields[localPort - GPURegionMinX]);
    else
        return false;
    return true;
}

bool V32GPU::WritePort(int32_t localPort, V32Word value) {
    return WriteThroughTable(GPUPortWriterTable, *this, localPort, value);
}

} // namespace V32
