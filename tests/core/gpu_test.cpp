// The GPU's budget, ports, texture selection and reset.
#include <limits>

#include "tests/core/gpu_fixture.h"

namespace V32::Testing {
namespace {

TEST_F(GPUTest, ResetSetsUpTheRendererInOrderAndForgetsTheRegions) {
    gpu.InsertCartridgeTextures(2);
    DefineRegion(1, 2, 3, 4, 5, 6);
    Write(GPUSelectedTexture, 1);
    Write(GPUSelectedRegion, 4095);
    DefineRegion(1, 2, 3, 4, 5, 6);
    Write(GPUClearColor, 0x11223344);
    WriteFloat(GPUDrawingScaleX, 3.0f);
    Write(GPUCommand, GPUCommandClearScreen);
    // Everything set above is dropped from the log, so only the calls made by Reset are compared
    // below.
    Log = RendererLog{};

    gpu.Reset();

    // Reset deselects the texture (−1), then sets the multiply colour and the blending mode, then
    // clears, in that order.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"SelectTexture -1", "SetMultiplyColor ffffffff",
                                                   "SetBlendingMode 32", "ClearScreen ff000000"}));
    // The full budget of 2,073,600 pixels is nine 640 × 360 screens of 230,400 each; the clear
    // made by Reset is not charged.
    EXPECT_EQ(Remaining(), 2'073'600) << "the reset clear is free";
    EXPECT_EQ(Read(GPUClearColor).AsBinary, 0xFF000000u);
    EXPECT_EQ(Read(GPUMultiplyColor).AsBinary, 0xFFFFFFFFu);
    EXPECT_EQ(Read(GPUActiveBlending).AsInteger(), 32);
    EXPECT_EQ(Read(GPUSelectedTexture).AsInteger(), -1);
    EXPECT_EQ(Read(GPUSelectedRegion).AsInteger(), 0);
    EXPECT_EQ(Read(GPUDrawingScaleX).AsFloat(), 1.0f);
    // The selected region goes back to region 0 of texture −1, and cartridge texture regions are
    // cleared too, as region 4095 of texture 1 shows.
    EXPECT_EQ(gpu.SelectedRegion, &gpu.Texture(-1).Regions[0]);
    EXPECT_EQ(gpu.Texture(-1).Regions[0].HotspotY, 0);
    EXPECT_EQ(gpu.Texture(1).Regions[4095].MaxX, 0);
}

struct CostCase {
    const char* Name;
    int32_t Width, Height, Command;
    float Scale;
    int32_t Cost;
};

TEST_F(GPUTest, DrawCostsFollowSizeZoomAndRotation) {
    // Each cost is the region's area, capped at one 640 × 360 screen of 230,400, times 1 plain,
    // 1.15 zoomed, 1.25 rotated or 1.4 rotozoomed. A 10 × 10 zoomed draw costs 115; scale −2 makes
    // it 20 × 20 = 400, so 460; and 100 × 100 at scale 8 is 800 × 800, capped before the factor,
    // giving 264,960.
    const CostCase cases[] = {
        {"full screen plain", 640, 360, GPUCommandDrawRegion, 1, 230'400},
        {"full screen zoomed", 640, 360, GPUCommandDrawRegionZoomed, 1, 264'960},
        {"full screen rotated", 640, 360, GPUCommandDrawRegionRotated, 1, 288'000},
        {"full screen rotozoomed", 640, 360, GPUCommandDrawRegionRotozoomed, 1, 322'560},
        {"small zoomed", 10, 10, GPUCommandDrawRegionZoomed, 1, 115},
        {"whole texture counts one screen", 1024, 1024, GPUCommandDrawRegion, 1, 230'400},
        {"negative scale counts its size", 10, 10, GPUCommandDrawRegionZoomed, -2, 460},
        {"scale ignored without zoom", 10, 10, GPUCommandDrawRegionRotated, 3, 125},
        {"zoomed past the screen", 100, 100, GPUCommandDrawRegionZoomed, 8, 264'960},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // ChangeFrame refills the budget so that each case is measured alone.
        gpu.ChangeFrame();
        DefineRegion(0, 0, c.Width - 1, c.Height - 1, 0, 0);
        WriteFloat(GPUDrawingScaleX, c.Scale);
        WriteFloat(GPUDrawingScaleY, c.Scale);
        Draw(c.Command);
        EXPECT_EQ(2'073'600 - Remaining(), c.Cost);
    }
}

TEST_F(GPUTest, MirroredRegionCostsItsTrueSize) {
    DefineRegion(10, 0, 5, 0, 0, 0);
    Draw(GPUCommandDrawRegion);
    // The region is |10 − 5| + 1 = 6 columns by 1 row.
    EXPECT_EQ(2'073'600 - Remaining(), 6);
}

TEST_F(GPUTest, NineFullScreenDrawsFitAndTheTenthEndsTheFrame) {
    DefineRegion(0, 0, 639, 359, 0, 0);
    for (int draw = 0; draw < 9; ++draw)
        Draw(GPUCommandDrawRegion);
    // Nine full screens use 9 × 230,400 = 2,073,600 exactly.
    EXPECT_EQ(Remaining(), 0);

    Write(GPUCommand, GPUCommandDrawRegion);
    // A draw that does not fit is not made, and the budget drops to −1.
    EXPECT_EQ(Remaining(), -1);
    EXPECT_EQ(Log.Quads.size(), 9u);

    // Nothing else is drawn or charged in this frame, however small.
    DefineRegion(0, 0, 0, 0, 0, 0);
    Write(GPUCommand, GPUCommandDrawRegion);
    Write(GPUCommand, GPUCommandClearScreen);
    EXPECT_EQ(Remaining(), -1);
    EXPECT_EQ(Log.Calls.size(), 9u);
    // Even in this state the budget port refuses writes.
    EXPECT_FALSE(gpu.WritePort(GPURemainingPixels, V32Word::FromInteger(100)));

    gpu.ChangeFrame();
    // ChangeFrame restores the full budget, and drawing resumes.
    EXPECT_EQ(Remaining(), 2'073'600);
    Draw(GPUCommandDrawRegion);
}

TEST_F(GPUTest, EighteenClearsFitAndTheNineteenthIsDropped) {
    Write(GPUClearColor, 0x80402010);
    // A clear costs half a screen, 115,200 pixels, so 18 clears use 2,073,600 exactly.
    for (int clear = 0; clear < 18; ++clear)
        Write(GPUCommand, GPUCommandClearScreen);
    EXPECT_EQ(Remaining(), 0);
    EXPECT_EQ(Log.Calls, std::vector<std::string>(18, "ClearScreen 80402010"));

    Write(GPUCommand, GPUCommandClearScreen);
    EXPECT_EQ(Remaining(), -1);
    EXPECT_EQ(Log.Calls.size(), 18u);
}

struct ClampCase {
    const char* Name;
    int32_t Port, Written, Stored;
};

TEST_F(GPUTest, IntegerWritesAreClampedToTheirRange) {
    // Drawing points clamp to −1000 through 1640 on x and −1000 through 1360 on y, region edges
    // clamp to 0 through 1023, and hotspots clamp to −1024 through 2047.
    const ClampCase cases[] = {
        {"point x high", GPUDrawingPointX, 2000, 1640},
        {"point x low", GPUDrawingPointX, -5000, -1000},
        {"point y high", GPUDrawingPointY, 2000, 1360},
        {"point y low", GPUDrawingPointY, -5000, -1000},
        {"min x low", GPURegionMinX, -1, 0},
        {"min y high", GPURegionMinY, 1024, 1023},
        {"max x high", GPURegionMaxX, 99999, 1023},
        {"max y low", GPURegionMaxY, -7, 0},
        {"hotspot x high", GPURegionHotspotX, 2048, 2047},
        {"hotspot y low", GPURegionHotspotY, -5000, -1024},
        {"hotspot y in range", GPURegionHotspotY, -17, -17},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write(c.Port, c.Written);
        EXPECT_EQ(Read(c.Port).AsInteger(), c.Stored);
    }
}

TEST_F(GPUTest, FloatWritesAreClampedAndNonFiniteValuesKeepTheOldOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                infinity = std::numeric_limits<float>::infinity();
    // Scales and the angle clamp to ±1024, and NaN or infinite writes leave the stored 0.75 in
    // place.
    for (int32_t port : {GPUDrawingScaleX, GPUDrawingScaleY, GPUDrawingAngle}) {
        SCOPED_TRACE(port);
        WriteFloat(port, 5000);
        EXPECT_EQ(Read(port).AsFloat(), 1024.0f);
        WriteFloat(port, -5000);
        EXPECT_EQ(Read(port).AsFloat(), -1024.0f);
        WriteFloat(port, 0.75f);
        for (float ignored : {nan, infinity, -infinity})
            WriteFloat(port, ignored);
        EXPECT_EQ(Read(port).AsFloat(), 0.75f);
    }
}

TEST_F(GPUTest, OutOfRangeValuesAreIgnoredWithoutCallbacks) {
    // Blending modes 31 and 35, region indices 4096 and −1, texture −2 and commands 0, 15, 21 and
    // 32 are all dropped, with no callback and no cost.
    Write(GPUActiveBlending, 35);
    Write(GPUActiveBlending, 31);
    Write(GPUSelectedRegion, 4096);
    Write(GPUSelectedRegion, -1);
    Write(GPUSelectedTexture, -2);
    for (int32_t command : {0, 15, 21, 32})
        Write(GPUCommand, command);
    EXPECT_TRUE(Log.Calls.empty());
    EXPECT_EQ(Read(GPUActiveBlending).AsInteger(), 32);
    EXPECT_EQ(Read(GPUSelectedRegion).AsInteger(), 0);
    EXPECT_EQ(Remaining(), 2'073'600);

    Write(GPUActiveBlending, 34);
    Write(GPUMultiplyColor, 0x7F00FF00);
    // A clear colour write only stores the colour, whereas the multiply colour and the blending
    // mode go to the renderer at once.
    Write(GPUClearColor, 0x01020304);
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"SetBlendingMode 34", "SetMultiplyColor 7f00ff00"}));
    EXPECT_EQ(Read(GPUMultiplyColor).AsBinary, 0x7F00FF00u);
}

TEST_F(GPUTest, CommandPortCannotBeReadAndPortsEndAt17) {
    V32Word word;
    EXPECT_FALSE(gpu.ReadPort(GPUCommand, word));
    EXPECT_FALSE(gpu.WritePort(GPURemainingPixels, V32Word::FromInteger(0)));
    // Ports end at 17, so 18 and above fail in both directions.
    for (int32_t port : {18, 19, 255}) {
        EXPECT_FALSE(gpu.ReadPort(port, word)) << port;
        EXPECT_FALSE(gpu.WritePort(port, V32Word::FromInteger(0))) << port;
    }
    EXPECT_TRUE(gpu.ReadPort(GPURegionHotspotY, word));
}

TEST_F(GPUTest, OnlyLoadedTexturesCanBeSelected) {
    Write(GPUSelectedTexture, 0);
    // Before any cartridge texture is loaded, only −1 can be selected.
    EXPECT_EQ(Read(GPUSelectedTexture).AsInteger(), -1);
    EXPECT_TRUE(Log.Calls.empty());

    gpu.InsertCartridgeTextures(4);
    Write(GPUSelectedTexture, 4);
    // With 4 textures loaded, 4 is refused and 3 is accepted; selecting 3 again still calls the
    // renderer.
    Write(GPUSelectedTexture, 3);
    Write(GPUSelectedTexture, 3);
    Write(GPUSelectedTexture, -1);
    EXPECT_EQ(Log.Calls,
              (std::vector<std::string>{"SelectTexture 3", "SelectTexture 3", "SelectTexture -1"}));
}

TEST_F(GPUTest, SelectingATextureKeepsTheRegionIndex) {
    gpu.InsertCartridgeTextures(4);
    Write(GPUSelectedRegion, 7);
    Write(GPUSelectedTexture, 3);
    // The region index 7 carries over to texture 3, so region writes go to that texture's region
    // 7.
    Write(GPURegionHotspotX, 123);
    EXPECT_EQ(gpu.Texture(3).Regions[7].HotspotX, 123);
    EXPECT_EQ(gpu.Texture(-1).Regions[7].HotspotX, 0);

    Write(GPUSelectedTexture, -1);
    EXPECT_EQ(Read(GPURegionHotspotX).AsInteger(), 0);
    Write(GPURegionHotspotX, -9);
    EXPECT_EQ(gpu.Texture(-1).Regions[7].HotspotX, -9);
}

TEST_F(GPUTest, RemovingTexturesKeepsTheSelectionAndTheRegions) {
    gpu.InsertCartridgeTextures(4);
    Write(GPUSelectedTexture, 2);
    DefineRegion(1, 2, 3, 4, 5, 6);
    Log = RendererLog{};

    gpu.RemoveCartridgeTextures();
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"UnloadCartridgeTextures"});
    EXPECT_EQ(gpu.LoadedCartridgeTextures, 0);
    // The selection stays at 2 even though no cartridge texture is loaded, and its region values
    // stay readable.
    EXPECT_EQ(Read(GPUSelectedTexture).AsInteger(), 2);
    EXPECT_EQ(Read(GPURegionMaxY).AsInteger(), 4);
    Write(GPUSelectedTexture, 1);
    // With no cartridge texture loaded, selecting 1 is refused.
    EXPECT_EQ(Read(GPUSelectedTexture).AsInteger(), 2);
}

TEST_F(GPUTest, InsertingMoreThan256TexturesFails) {
    gpu.InsertCartridgeTextures(256);
    EXPECT_EQ(gpu.LoadedCartridgeTextures, 256);
    try {
        // A request for 257 textures throws LoadError, and the count stays at 256.
        gpu.InsertCartridgeTextures(257);
        FAIL() << "no exception";
    } catch (const LoadError& error) {
        EXPECT_STREQ(error.what(), "Attempting to insert too many cartridge textures");
    }
    EXPECT_EQ(gpu.LoadedCartridgeTextures, 256);
}

} // namespace
} // namespace V32::Testing
