// What the renderer puts on screen: quad positions, texel orientation, tint, blending and
// clears, and which texture a quad samples.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/libretro/video_fixture.h"

namespace {

using namespace testing_support;

class VideoDrawingTest : public VideoOutputTest {
  protected:
    void SetUp() override { StartFrame(); }

    Picture Draw(const GPUQuad& quad) {
        Video.AddQuadToQueue(quad);
        Video.RenderQuadQueue();
        return Context.ReadPixels();
    }
};

TEST_F(VideoDrawingTest, QuadCoversExactlyThePixelsOfItsRectangle) {
    Video.LoadTexture(0, TextureImage(Green).Pixels.data());
    Video.SelectTexture(0);
    const Picture picture = Draw(Quad({10, 20, 30, 25}, {0, 0, 1, 1}));
    EXPECT_EQ(FindColor(picture, Green), (ColorArea{10, 20, 29, 24, 100}));
    EXPECT_EQ(FindColor(picture, Black).Count, 640 * 360 - 100);
}

// Texels (8, 8)-(9, 9): red, green on the top row, blue, yellow below.
struct TexelLayoutCase {
    std::string Name;
    GPUQuad Quad;
    std::array<ColorArea, 4> Expected; // red, green, blue, yellow

    friend void PrintTo(const TexelLayoutCase& value, std::ostream* out) { *out << value.Name; }
};

class TexelLayoutTest : public VideoDrawingTest, public ::testing::WithParamInterface<TexelLayoutCase> {};

TEST_P(TexelLayoutTest, TexelsLandWhereTheCornersSendThem) {
    TextureImage image(White);
    image.Paint(8, 8, 1, 1, Red).Paint(9, 8, 1, 1, Green).Paint(8, 9, 1, 1, Blue).Paint(9, 9, 1, 1, Yellow);
    Video.LoadTexture(0, image.Pixels.data());
    Video.SelectTexture(0);
    const Picture picture = Draw(GetParam().Quad);
    const std::array<GPUColor, 4> colors{Red, Green, Blue, Yellow};
    for (size_t texel = 0; texel < colors.size(); ++texel)
        EXPECT_EQ(FindColor(picture, colors[texel]), GetParam().Expected[texel]) << colors[texel];
}

constexpr ColorArea TopLeft{100, 100, 107, 107, 64}, TopRight{108, 100, 115, 107, 64},
    BottomLeft{100, 108, 107, 115, 64}, BottomRight{108, 108, 115, 115, 64};

// Rotated a quarter turn clockwise: the top-left corner goes to the top right, and so on.
constexpr GPUQuad QuarterTurn{{{116, 100, 8 / 1024.f, 8 / 1024.f},
                               {116, 116, 10 / 1024.f, 8 / 1024.f},
                               {100, 100, 8 / 1024.f, 10 / 1024.f},
                               {100, 116, 10 / 1024.f, 10 / 1024.f}}};

INSTANTIATE_TEST_SUITE_P(
    Quads, TexelLayoutTest,
    ::testing::Values(TexelLayoutCase{"Plain",
                                      Quad({100, 100, 116, 116}, {8, 8, 10, 10}),
                                      {TopLeft, TopRight, BottomLeft, BottomRight}},
                      // The GPU's coordinates for a region drawn at its own size: texel centres at the ends.
                      TexelLayoutCase{"OnePixelPerTexel",
                                      Quad({200, 50, 202, 52}, {8.5f, 8.5f, 9.5f, 9.5f}),
                                      {ColorArea{200, 50, 200, 50, 1}, ColorArea{201, 50, 201, 50, 1},
                                       ColorArea{200, 51, 200, 51, 1}, ColorArea{201, 51, 201, 51, 1}}},
                      TexelLayoutCase{"MirroredLeftToRight",
                                      Quad({100, 100, 116, 116}, {10, 8, 8, 10}),
                                      {TopRight, TopLeft, BottomRight, BottomLeft}},
                      TexelLayoutCase{"MirroredTopToBottom",
                                      Quad({100, 100, 116, 116}, {8, 10, 10, 8}),
                                      {BottomLeft, BottomRight, TopLeft, TopRight}},
                      TexelLayoutCase{
                          "QuarterTurnClockwise", QuarterTurn, {TopRight, BottomRight, TopLeft, BottomLeft}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(VideoDrawingTest, MultiplyColourTintsEveryTexelAndSurvivesAClear) {
    Video.LoadTexture(0, TextureImage(GPUColor{200, 100, 50, 255}).Pixels.data());
    Video.SelectTexture(0);
    const GPUColor tint{128, 255, 51, 255};
    Video.SetMultiplyColor(tint);
    EXPECT_EQ(Draw(Quad({0, 0, 10, 10}, {0, 0, 1, 1})).At(5, 5), (GPUColor{100, 100, 10, 255}));

    // The clear draws its own colour, untinted, and hands the tint back afterwards.
    Video.ClearScreen(Blue);
    EXPECT_EQ(Video.GetMultiplyColor(), tint);
    const Picture picture = Draw(Quad({0, 0, 10, 10}, {0, 0, 1, 1}));
    EXPECT_EQ(picture.At(5, 5), (GPUColor{100, 100, 10, 255}));
    EXPECT_EQ(picture.At(20, 20), Blue);
}

// Over an opaque (100, 50, 200) background, one colour drawn in a blending mode, either by a
// quad of the white texture tinted with it or by a clear with it: both blend the same way.
struct BlendingCase {
    std::string Name;
    int Mode;
    GPUColor Source;
    GPUColor Expected;

    friend void PrintTo(const BlendingCase& value, std::ostream* out) { *out << value.Name; }
};

class BlendingTest : public VideoDrawingTest, public ::testing::WithParamInterface<BlendingCase> {
  protected:
    void SetUp() override {
        VideoDrawingTest::SetUp();
        Video.ClearScreen(Background);
        Video.LoadTexture(0, TextureImage(White).Pixels.data());
        Video.SelectTexture(0);
        Video.SetBlendingMode(GetParam().Mode);
    }
    static constexpr GPUColor Background{100, 50, 200, 255};
};

TEST_P(BlendingTest, QuadBlendsWithThePicture) {
    Video.SetMultiplyColor(GetParam().Source);
    const Picture picture = Draw(Quad({0, 0, 640, 360}, {0, 0, 1, 1}));
    EXPECT_EQ(picture.At(0, 0), GetParam().Expected);
    EXPECT_EQ(picture.At(639, 359), GetParam().Expected);
}

TEST_P(BlendingTest, ClearBlendsWithThePictureInsteadOfReplacingIt) {
    Video.ClearScreen(GetParam().Source);
    const Picture picture = Context.ReadPixels();
    EXPECT_EQ(picture.At(0, 0), GetParam().Expected);
    EXPECT_EQ(picture.At(639, 359), GetParam().Expected);
    EXPECT_EQ(Video.GetBlendingMode(), GetParam().Mode);
}

// Alpha blends by the same factors as the colour (the frontend shows no alpha): a translucent
// draw lowers it, subtract takes the source alpha away.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendingTest,
    ::testing::Values(
        BlendingCase{"AlphaOpaque", V32::BlendingAlpha, {20, 30, 100, 255}, {20, 30, 100, 255}},
        BlendingCase{"AlphaHalf", V32::BlendingAlpha, {255, 0, 0, 128}, {178, 25, 100, 191}},
        BlendingCase{"AlphaInvisible", V32::BlendingAlpha, {255, 255, 255, 0}, {100, 50, 200, 255}},
        BlendingCase{"Add", V32::BlendingAdd, {20, 30, 100, 255}, {120, 80, 255, 255}},
        BlendingCase{"AddInvisible", V32::BlendingAdd, {20, 30, 100, 0}, {100, 50, 200, 255}},
        BlendingCase{"Subtract", V32::BlendingSubtract, {20, 30, 100, 255}, {80, 20, 100, 0}},
        BlendingCase{"SubtractBelowZero", V32::BlendingSubtract, {150, 60, 0, 255}, {0, 0, 200, 0}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(VideoDrawingTest, QuadsSampleTheSelectedTextureAndAnEmptySlotSamplesNothing) {
    TextureImage image(Red);
    Video.LoadTexture(-1, image.Pixels.data());
    image.Paint(0, 0, 1024, 1024, Green);
    Video.LoadTexture(3, image.Pixels.data());
    // The renderer keeps its own copy: the caller reuses its buffer at once.
    image.Paint(0, 0, 1024, 1024, Blue);
    Video.ClearScreen(White);

    const std::array<int, 3> slots{-1, 3, 5};
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        Video.SelectTexture(slots[slot]);
        EXPECT_EQ(Video.GetSelectedTexture(), slots[slot]);
        const float left = 10.0f + 20.0f * static_cast<float>(slot);
        Video.AddQuadToQueue(Quad({left, 10, left + 10, 20}, {0, 0, 1, 1}));
    }
    // Slot 5 holds no texture, so name 0 is bound: an incomplete texture that samples as opaque black.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    Video.RenderQuadQueue();

    const Picture picture = Context.ReadPixels();
    EXPECT_EQ(FindColor(picture, Red), (ColorArea{10, 10, 19, 19, 100}));
    EXPECT_EQ(FindColor(picture, Green), (ColorArea{30, 10, 39, 19, 100}));
    EXPECT_EQ(FindColor(picture, Black), (ColorArea{50, 10, 59, 19, 100}));
    EXPECT_EQ(FindColor(picture, Blue).Count, 0);
}

} // namespace
