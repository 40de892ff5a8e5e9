// When the renderer draws: batches of up to a full queue, flushes before every state change and
// none when nothing is pending, and a frame start that undoes what the frontend changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "video_fixture.h"

namespace {

using namespace testing_support;
using veltrano::core::VideoOutput;

class VideoQueueTest : public VideoOutputTest {
  protected:
    void SetUp() override {
        StartFrame();
        Video.LoadTexture(0, TextureImage(Green).Pixels.data());
        Video.SelectTexture(0);
    }

    // A 4 x 4 green square in the k-th cell of a row of 10-pixel cells.
    static GPUQuad Square(int k) {
        const float left = 10.0f * static_cast<float>(k);
        return Quad({left, 0, left + 4, 4}, {0, 0, 1, 1});
    }

    int GreenPixels() { return FindColor(Context.ReadPixels(), Green).Count; }
};

// The queue holds 16,384 quads (it used to go out every 20): a full queue is one draw call
// however it filled, and the queue then starts over. One green pixel per quad shows that no
// quad is lost or drawn from the wrong slot across a flush in the middle and the restart.
TEST_F(VideoQueueTest, FullQueueDrawsInOneCallAndStartsOver) {
    const auto pixel = [](int k) {
        const float x = static_cast<float>(k % 640), y = static_cast<float>(k / 640);
        return Quad({x, y, x + 1, y + 1}, {0, 0, 1, 1});
    };
    int queued = 0;
    const auto queue = [&](int count) {
        for (int end = queued + count; queued < end; ++queued)
            Video.AddQuadToQueue(pixel(queued));
    };

    Video.BeginFrame(); // the clear took a slot; a frame's quads start from the first one
    queue(5);
    Video.SetMultiplyColor(White);
    EXPECT_EQ(DrawnIndexCounts, std::vector<int>{30});
    queue(VideoOutput::QueueCapacity - 6);
    EXPECT_EQ(DrawnIndexCounts, std::vector<int>{30});
    queue(1);
    EXPECT_EQ(DrawnIndexCounts, (std::vector<int>{30, (VideoOutput::QueueCapacity - 5) * 6}));
    EXPECT_EQ(GreenPixels(), VideoOutput::QueueCapacity);

    Video.RenderQuadQueue();
    queue(3);
    Video.RenderQuadQueue();
    Video.RenderQuadQueue();
    EXPECT_EQ(DrawnIndexCounts, (std::vector<int>{30, (VideoOutput::QueueCapacity - 5) * 6, 18}));
    EXPECT_EQ(GreenPixels(), VideoOutput::QueueCapacity + 3);
}

// Each state change, first with nothing pending, then with two quads pending.
struct StateChangeCase {
    std::string Name;
    std::function<void(VideoOutput&)> Change;
    std::vector<int> DrawsWhenIdle;

    friend void PrintTo(const StateChangeCase& value, std::ostream* out) { *out << value.Name; }
};

class StateChangeTest : public VideoQueueTest, public ::testing::WithParamInterface<StateChangeCase> {};

TEST_P(StateChangeTest, FlushesPendingQuadsFirstAndDrawsNothingForAnEmptyQueue) {
    GetParam().Change(Video);
    EXPECT_EQ(DrawnIndexCounts, GetParam().DrawsWhenIdle);

    DrawnIndexCounts.clear();
    Video.AddQuadToQueue(Square(0));
    Video.AddQuadToQueue(Square(1));
    GetParam().Change(Video);
    std::vector<int> expected{12};
    expected.insert(expected.end(), GetParam().DrawsWhenIdle.begin(), GetParam().DrawsWhenIdle.end());
    EXPECT_EQ(DrawnIndexCounts, expected);
}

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
    Video.ClearScreen(GPUColor{50, 50, 50, 255});
    DrawnIndexCounts.clear();
    Video.SetMultiplyColor(GPUColor{255, 0, 0, 255}); // green texture tinted red: black
    Video.AddQuadToQueue(Quad({0, 0, 10, 10}, {0, 0, 1, 1}));
    Video.SetMultiplyColor(White);
    Video.AddQuadToQueue(Quad({10, 0, 20, 10}, {0, 0, 1, 1}));
    Video.SelectTexture(1);
    Video.AddQuadToQueue(Quad({20, 0, 30, 10}, {0, 0, 1, 1}));
    Video.ClearScreen(GPUColor{255, 255, 255, 0}); // invisible: only flushes and draws itself
    Video.RenderQuadQueue();

    const Picture picture = Context.ReadPixels();
    EXPECT_EQ(picture.At(5, 5), Black);
    EXPECT_EQ(picture.At(15, 5), Green);
    EXPECT_EQ(picture.At(25, 5), Blue);
    EXPECT_EQ(DrawnIndexCounts, (std::vector<int>{6, 6, 6, 6}));
}

TEST_F(VideoQueueTest, UnknownBlendingModeKeepsTheModeInForce) {
    Video.ClearScreen(GPUColor{10, 10, 10, 255});
    Video.SetBlendingMode(V32::BlendingAdd);
    Video.SetBlendingMode(35);
    EXPECT_EQ(Video.GetBlendingMode(), V32::BlendingAdd);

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
    glViewport(0, 0, 16, 16);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    Video.BeginFrame();
    Video.AddQuadToQueue(Quad({600, 300, 640, 360}, {0, 0, 1, 1}));
    Video.RenderQuadQueue();
    const Picture picture = Context.ReadPixels();
    EXPECT_EQ(picture.At(620, 330), (GPUColor{0, 128, 40, 255}));
    EXPECT_EQ(picture.At(590, 330), (GPUColor{0, 0, 40, 255}));
}

} // namespace
