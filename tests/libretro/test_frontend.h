// A libretro frontend for tests: it drives the core only through its retro_* entry points,
// answers the environment as a test configures it, gives the core a real OpenGL context with
// its own framebuffer, and records what the core sends back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "libretro/retro_abi.h"
#include "tests/support/egl_context.h"

namespace testing_support {

class TestFrontend {
  public:
    // What the frontend answers.
    bool AcceptPixelFormat = true;
    bool AcceptHardwareRender = true;
    bool OffersLogInterface = true;
    bool AcceptsAudioBufferStatus = true;
    std::string FrameSkipOption = "Disabled"; // "" answers GET_VARIABLE with null
    bool OptionsChanged = false;
    std::string SystemDirectory;
    std::string SaveDirectory;
    std::array<uint16_t, 4> Buttons{}; // bit n = joypad id n, per port

    // What the core sent.
    std::vector<unsigned> Commands;
    std::vector<std::string> Log;
    std::vector<retro_memory_descriptor> MemoryMap;
    bool SupportsAchievements = false;
    retro_audio_buffer_status_callback_t AudioBufferStatus = nullptr;
    int VideoFrames = 0;
    std::vector<size_t> AudioBatches;
    std::vector<int16_t> LastAudio;
    int InputPolls = 0;

    TestFrontend();
    ~TestFrontend();
    TestFrontend(const TestFrontend&) = delete;
    TestFrontend& operator=(const TestFrontend&) = delete;

    // Environment, callbacks, init and the four joypads; then loads the game (null path: no game)
    // and, when that succeeds, resets the OpenGL context as a frontend does.
    bool Start(const char* cartridgePath);
    void RunFrames(int frames);
    // Unloads the game, destroys the context and deinitialises the core.
    void Stop();

    bool Logged(const std::string& line) const;
    // The last frame, top row first.
    Picture Pixels() const { return Context.ReadPixels(); }

    EGLTestContext Context;

  private:
    bool Started = false;
    retro_hw_render_callback HardwareRender{};

    bool Answer(unsigned command, void* data);
    friend struct FrontendCallbacks;
};

} // namespace testing_support
