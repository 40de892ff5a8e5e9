// When the renderer draws: batches of up to 20 quads, flushes before every state change and
// none when nothing is pending, and a frame start that undoes what the frontend changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/libretro/video_fixture.h"

namespace {

using namespace testing_support;
using veltrano::core::VideoOutput;

// Fixture for the quad queue: each test inherits a started frame with a green texture selected,
// and counts what lands on screen through GreenPixels and DrawnIndexCounts.
class VideoQueueTest : public VideoOutputTest {
  protected:
    // Starts a frame and selects the green texture in slot 0, so any quad a test queues paints
    // green unless the test changes the texture or the tint.
    void SetUp() override {
        StartFrame();
        Video.LoadTexture(0, TextureImage(Green).Pixels.data());
        Video.SelectTexture(0);
    }

    // A 4 x 4 green square in the k-th cell of a row of 10-pixel cells.
    static GPUQuad Square(int k) {
        // Cells are 10 pixels apart and squares 4 wide, so they never overlap and each adds 16
        // green pixels; for example, k = 3 covers x 30 to 34.
        const float left = 10.0f * static_cast<float>(k);
        return Quad({left, 0, left + 4, 4}, {0, 0, 1, 1});
    }

    // Counts only exact matches of Green in the read-back picture, so a square that is tinted or
    // blended differently counts as zero.
    int GreenPixels() { return FindColor(Context.ReadPixels(), Green).Count; }
};

// DrawnIndexCounts holds one entry per draw call; 120 is 20 quads of 6 indices each, and 18 is the
// 3 quads left over.
TEST_F(VideoQueueTest, TwentiethQuadDrawsTheWholeQueueInOneCall) {
    for (int k = 0; k < 19; ++k)
        Video.AddQuadToQueue(Square(k));
    // Nineteen queued quads stay pending: no draw call and no pixel yet.
    EXPECT_TRUE(DrawnIndexCounts.empty());
    EXPECT_EQ(GreenPixels(), 0);

    // The twentieth quad fills the batch, so it is drawn at once in a single call without any
    // explicit render.
    Video.AddQuadToQueue(Square(19));
    EXPECT_EQ(DrawnIndexCounts, std::vector<int>{120});
    EXPECT_EQ(GreenPixels(), 20 * 16);

    // Rendering an empty queue adds no draw call.
    Video.RenderQuadQueue();
    EXPECT_EQ(DrawnIndexCounts, std::vector<int>{120});

    for (int k = 20; k < 23; ++k)
        Video.AddQuadToQueue(Square(k));
    Video.RenderQuadQueue();
    EXPECT_EQ(DrawnIndexCounts, (std::vector<int>{120, 18}));
    EXPECT_EQ(GreenPixels(), 23 * 16);
}

// Each state change, first with nothing pending, then with two quads pending.
struct StateChangeCase {
    std::string Name;
    std::function<void(VideoOutput&)> Change;
    // The index counts that the change itself draws when nothing is pending; only a clear draws
    // here.
    std::vector<int> DrawsWhenIdle;

    // Lets googletest print a case by its name instead of its bytes in failure messages.
    friend void PrintTo(const StateChangeCase& value, std::ostream* out) { *out << value.Name; }
};

class StateChangeTest : public VideoQueueTest, public ::testing::WithParamInterface<StateChangeCase> {};

TEST_P(StateChangeTest, FlushesPendingQuadsFirstAndDrawsNothingForAnEmptyQueue) {
    GetParam().Change(Video);
    EXPECT_EQ(DrawnIndexCounts, GetParam().DrawsWhenIdle);

    // Dropping the idle-phase draws leaves only the flush and whatever the change itself draws.
    DrawnIndexCounts.clear();
    Video.AddQuadToQueue(Square(0));
    Video.AddQuadToQueue(Square(1));
    GetParam().Change(Video);
    // The two pending quads must go out first as one draw of 12 indices, before anything the
    // change draws itself.
    std::vector<int> expected{12};
    expected.insert(expected.end(), GetParam().DrawsWhenIdle.begin(), GetParam().DrawsWhenIdle.end());
    EXPECT_EQ(DrawnIndexCounts, expected);
}

// Even an unknown blending mode and re-selecting the texture already in use count as state changes
// that flush. Test names come from each case's Name.
INSTANTIATE_TEST_SUITE_P(
    Changes, StateChangeTest,
    ::testing::Values(
        StateChangeCase{"MultiplyColor", [](VideoOutput& video) { video.SetMultiplyColor(Red); }, {}},
        StateChangeCase{
            "BlendingMode", [](VideoOutput& video) { video.SetBlendingMode(V32::BlendingAdd); }, {}},
        StateChangeCase{"NotABlendingMode", [](VideoOutput& video) { video.SetBlendingMode(35); }, {}},
        StateChangeCase{"SameTextureAgain", [](VideoOutput& video) { video.SelectTexture(0); }, {}},
        StateChangeCase{"BiosTexture", [](VideoOutput& video) { video.SelectTexture(-1); }, {}},
        // A clear is itself one quad, drawn at once.
        StateChangeCase{"Clear", [](VideoOutput& video) { video.ClearScreen(Black); }, {6}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(VideoQueueTest, QueuedQuadKeepsTheStateOfTheMomentItWasQueued) {
    Video.LoadTexture(1, TextureImage(Blue).Pixels.data());
    // The grey background makes the black quad visible. Clearing the counts afterwards keeps the
    // clear's own draw out of the final check.
    Video.ClearScreen(GPUColor{50, 50, 50, 255});
    DrawnIndexCounts.clear();
    Video.SetMultiplyColor(GPUColor{255, 0, 0, 255}); // green texture tinted red: black
    Video.AddQuadToQueue(Quad({0, 0, 10, 10}, {0, 0, 1, 1}));
    Video.SetMultiplyColor(White);
    Video.AddQuadToQueue(Quad({10, 0, 20, 10}, {0, 0, 1, 1}));
    // Each state change flushes what was queued under the old state, so every quad is drawn with
    // the tint and texture of the moment it was queued.
    Video.SelectTexture(1);
    Video.AddQuadToQueue(Quad({20, 0, 30, 10}, {0, 0, 1, 1}));
    Video.ClearScreen(GPUColor{255, 255, 255, 0}); // invisible: only flushes and draws itself
    Video.RenderQuadQueue();

    const Picture picture = Context.ReadPixels();
    EXPECT_EQ(picture.At(5, 5), Black);
    EXPECT_EQ(picture.At(15, 5), Green);
    EXPECT_EQ(picture.At(25, 5), Blue);
    // The tint change flushes quad one, the texture change flushes quad two, and the clear flushes
    // quad three and then draws itself: four draws of 6 indices, none of them from the final
    // render.
    EXPECT_EQ(DrawnIndexCounts, (std::vector<int>{6, 6, 6, 6}));
}

TEST_F(VideoQueueTest, UnknownBlendingModeKeepsTheModeInForce) {
    Video.ClearScreen(GPUColor{10, 10, 10, 255});
    Video.SetBlendingMode(V32::BlendingAdd);
    // 35 is not a known mode; the call still flushes, but it leaves additive blending in force.
    Video.SetBlendingMode(35);
    EXPECT_EQ(Video.GetBlendingMode(), V32::BlendingAdd);

    // The tint keeps 100 of the texture's green, and additive blending adds it to the grey 10s,
    // giving 10, 110, 10. Normal blending would replace the background instead.
    Video.SetMultiplyColor(GPUColor{0, 100, 0, 255});
    Video.AddQuadToQueue(Quad({0, 0, 10, 10}, {0, 0, 1, 1}));
    Video.RenderQuadQueue();
    EXPECT_EQ(Context.ReadPixels().At(5, 5), (GPUColor{10, 110, 10, 255}));
}

TEST_F(VideoQueueTest, FrameStartRestoresWhatTheFrontendChangedBetweenFrames) {
    Video.ClearScreen(GPUColor{0, 0, 40, 255});
    Video.SetBlendingMode(V32::BlendingAdd);
    Video.SetMultiplyColor(GPUColor{0, 128, 0, 255});

    // The frontend presents the picture with its own program, buffers and state.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendEquation(GL_FUNC_ADD);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A 16 x 16 viewport would clip the quad at x 600 if the frame start did not restore the
    // renderer's own viewport.
    glViewport(0, 0, 16, 16);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // BeginFrame has to rebind the renderer's framebuffer, program, blending, texture, viewport
    // and buffers; if any one is left as the frontend set it, the checks below fail.
    Video.BeginFrame();
    Video.AddQuadToQueue(Quad({600, 300, 640, 360}, {0, 0, 1, 1}));
    Video.RenderQuadQueue();
    const Picture picture = Context.ReadPixels();
    // Green 128 from the tint is added onto the blue 40 of the clear, which proves the additive
    // mode and the tint survived the frontend's changes.
    EXPECT_EQ(picture.At(620, 330), (GPUColor{0, 128, 40, 255}));
    // Just left of the quad, the cleared background is untouched.
    EXPECT_EQ(picture.At(590, 330), (GPUColor{0, 0, 40, 255}));
}

} // namespace
