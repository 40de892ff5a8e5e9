// What a draw hands to the renderer: texture coordinates and corner positions.
#include <numbers>

#include "tests/core/gpu_fixture.h"

namespace V32::Testing {
namespace {

using GPUDrawTest = GPUTest;

// These are the expected u and v edges for one draw; the region runs from Min to Max on both axes.
struct TextureCase {
    const char* Name;
    int32_t MinX, MaxX, Command;
    float Scale;
    double Left, Right; // texel positions before the division by 1024
};

TEST_F(GPUDrawTest, TextureCoordinatesSampleTexelCentresAndWidenWhenMagnified) {
    // The table follows left = Min + 0.5 / |scale| and right = Max + 1 − 0.5 / |scale|, where
    // scales under 1 and commands without zoom use 1. For scale 4 that gives 3 + 0.125 = 3.125 and
    // 10 + 1 − 0.125 = 10.875. A mirrored region gets the same two edges as its unmirrored span,
    // swapped.
    const TextureCase cases[] = {
        {"plain", 3, 10, GPUCommandDrawRegion, 1, 3.5, 10.5},
        {"mirrored", 10, 5, GPUCommandDrawRegion, 1, 10.5, 5.5},
        {"zoomed by 2", 3, 10, GPUCommandDrawRegionZoomed, 2, 3.25, 10.75},
        {"zoomed by -2", 3, 10, GPUCommandDrawRegionZoomed, -2, 3.25, 10.75},
        {"zoomed by 0.5", 3, 10, GPUCommandDrawRegionZoomed, 0.5f, 3.5, 10.5},
        {"mirrored zoomed by 2", 10, 3, GPUCommandDrawRegionZoomed, 2, 10.75, 3.25},
        {"zoomed by 4", 3, 10, GPUCommandDrawRegionRotozoomed, 4, 3.125, 10.875},
        {"scale unused without zoom", 3, 10, GPUCommandDrawRegionRotated, 2, 3.5, 10.5},
    };
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same region vertically, so both axes are checked at once.
        DefineRegion(c.MinX, c.MinX, c.MaxX, c.MaxX, 0, 0);
        WriteFloat(GPUDrawingScaleX, c.Scale);
        WriteFloat(GPUDrawingScaleY, c.Scale);
        const GPUQuad quad = Draw(c.Command);
        const float left = static_cast<float>(c.Left / 1024), right = static_cast<float>(c.Right / 1024);
        // Vertices 0 and 2 form the left edge and 1 and 3 the right; for v, vertices 0 and 1 are
        // the top and 2 and 3 the bottom.
        EXPECT_EQ(quad.Vertices[0].u, left);
        EXPECT_EQ(quad.Vertices[2].u, left);
        EXPECT_EQ(quad.Vertices[1].u, right);
        EXPECT_EQ(quad.Vertices[3].u, right);
        EXPECT_EQ(quad.Vertices[0].v, left);
        EXPECT_EQ(quad.Vertices[1].v, left);
        EXPECT_EQ(quad.Vertices[2].v, right);
        EXPECT_EQ(quad.Vertices[3].v, right);
    }
}

// Corners in quad order: top-left, top-right, bottom-left, bottom-right.
void ExpectCorners(const GPUQuad& quad, const float (&corners)[4][2], float tolerance = 0) {
    // The default tolerance of 0 demands exact positions.
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE("corner " + std::to_string(corner));
        EXPECT_NEAR(quad.Vertices[corner].x, corners[corner][0], tolerance);
        EXPECT_NEAR(quad.Vertices[corner].y, corners[corner][1], tolerance);
    }
}

TEST_F(GPUDrawTest, PlainDrawPlacesTheHotspotOnTheDrawingPoint) {
    DefineRegion(20, 30, 29, 34, 22, 31); // 10 x 5 texels, hotspot 2 right and 1 down
    Write(GPUDrawingPointX, 100);
    Write(GPUDrawingPointY, 50);
    // Top-left = point − (hotspot − min) = (100 − 2, 50 − 1); the far edges add the full 10 × 5
    // size, landing one past MaxX and MaxY.
    ExpectCorners(Draw(GPUCommandDrawRegion), {{98, 49}, {108, 49}, {98, 54}, {108, 54}});
}

TEST_F(GPUDrawTest, MirroredRegionSpansTheSameRectangle) {
    DefineRegion(10, 0, 5, 0, 10, 0);
    const GPUQuad quad = Draw(GPUCommandDrawRegion);
    // The width is |10 − 5| + 1 = 6, and with the hotspot at MinX the left edge sits on the
    // drawing point 0, while u runs from 10.5 down to 5.5.
    ExpectCorners(quad, {{0, 0}, {6, 0}, {0, 1}, {6, 1}});
    EXPECT_EQ(quad.Vertices[0].u, 10.5f / 1024);
    EXPECT_EQ(quad.Vertices[1].u, 5.5f / 1024);
}

TEST_F(GPUDrawTest, ZoomScalesAroundTheHotspot) {
    DefineRegion(0, 0, 9, 3, 5, 2);
    Write(GPUDrawingPointX, 100);
    Write(GPUDrawingPointY, 100);
    WriteFloat(GPUDrawingScaleX, 2);
    WriteFloat(GPUDrawingScaleY, 0.5f);
    // On x, the offsets are (0 − 5) × 2 = −10 and (10 − 5) × 2 = 10 around 100; on y, they are (0
    // − 2) × 0.5 = −1 and (4 − 2) × 0.5 = 1.
    ExpectCorners(Draw(GPUCommandDrawRegionZoomed), {{90, 99}, {110, 99}, {90, 101}, {110, 101}});
}

TEST_F(GPUDrawTest, NegativeScaleMirrorsAroundTheDrawingPointShiftedOnePixel) {
    DefineRegion(0, 0, 9, 3, 0, 0); // hotspot at the top-left corner
    Write(GPUDrawingPointX, 100);
    Write(GPUDrawingPointY, 100);
    WriteFloat(GPUDrawingScaleX, -1);
    // With scale x at −1, the offsets 0 and 10 become 0 and −10 and then move one pixel right, to
    // 101 and 91; y keeps the scale of 1 set by the fixture's reset.
    ExpectCorners(Draw(GPUCommandDrawRegionZoomed), {{101, 100}, {91, 100}, {101, 104}, {91, 104}});

    WriteFloat(GPUDrawingScaleX, 1);
    WriteFloat(GPUDrawingScaleY, -2);
    // Scale y at −2 turns 0 and 4 into 0 and −8, which shift one pixel down to 101 and 93.
    ExpectCorners(Draw(GPUCommandDrawRegionZoomed), {{100, 101}, {110, 101}, {100, 93}, {110, 93}});
}

TEST_F(GPUDrawTest, RotationTurnsClockwiseAroundTheHotspot) {
    DefineRegion(0, 0, 9, 3, 0, 0);
    Write(GPUDrawingPointX, 100);
    Write(GPUDrawingPointY, 100);
    // Top-right (10, 0) maps to (0, 10) and bottom-left (0, 4) maps to (−4, 0); the tolerance
    // absorbs float error in the sine and cosine of π/2.
    WriteFloat(GPUDrawingAngle, std::numbers::pi_v<float> / 2);
    // A quarter turn with y pointing down: right becomes down, down becomes left.
    ExpectCorners(Draw(GPUCommandDrawRegionRotated), {{100, 100}, {100, 110}, {96, 100}, {96, 110}}, 1e-4f);
}

TEST_F(GPUDrawTest, RotozoomScalesThenTurnsThenShiftsNegativeScales) {
    DefineRegion(0, 0, 9, 3, 0, 0);
    Write(GPUDrawingPointX, 100);
    Write(GPUDrawingPointY, 100);
    WriteFloat(GPUDrawingScaleX, -2);
    // Tracing top-right (10, 0): it becomes (−20, 0), then (0, −20), then (100, 80), then (101,
    // 80).
    WriteFloat(GPUDrawingAngle, std::numbers::pi_v<float> / 2);
    // (x, y) -> (-2x, y) -> (-y, -2x) -> + drawing point, then one pixel right in screen space.
    ExpectCorners(Draw(GPUCommandDrawRegionRotozoomed), {{101, 100}, {101, 80}, {97, 100}, {97, 80}}, 1e-4f);
}

} // namespace
} // namespace V32::Testing
