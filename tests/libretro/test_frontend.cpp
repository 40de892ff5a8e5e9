/*
 * Acts as a libretro frontend for one test at a time. The constructor makes the object the target
 * of file-scope Current, Start registers the static FrontendCallbacks with the core, and each
 * callback forwards to Current. So the core's environment queries reach Answer, and its video,
 * audio, input and log output land in the public fields. Start must come before RunFrames, and the
 * destructor calls Stop whenever Start ran, even if loading failed.
 */
#include "tests/libretro/test_frontend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

namespace {
// Callbacks carry no user pointer: the frontend of the running test is the only one.
TestFrontend* Current = nullptr;
} // namespace

struct FrontendCallbacks {
    // Every callback here reaches the frontend only through Current, which the constructor sets.
    static bool Environment(unsigned command, void* data) { return Current->Answer(command, data); }

    static void LogLine(retro_log_level, const char* format, ...) {
        char text[4096];
        va_list arguments;
        va_start(arguments, format);
        // Longer messages are cut to 4095 characters. One trailing line feed is dropped so that
        // lines compare equal to plain strings.
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        std::string line = text;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        Current->Log.push_back(line);
    }

    static void Video(const void* data, unsigned width, unsigned height, size_t pitch) {
        // Only a hardware-rendered 640 x 360 frame is accepted; any other frame, including a
        // duplicated or software one, fails the test by throwing.
        if (data != RETRO_HW_FRAME_BUFFER_VALID || width != 640 || height != 360 || pitch != 0)
            throw std::logic_error("unexpected video frame");
        ++Current->VideoFrames;
    }

    static size_t AudioBatch(const int16_t* samples, size_t frames) {
        Current->AudioBatches.push_back(frames);
        // Samples are interleaved stereo, so a batch of 3 frames copies 6 values, and only the
        // latest batch is kept.
        Current->LastAudio.assign(samples, samples + 2 * frames);
        return frames;
    }

    static void AudioSample(int16_t, int16_t) { throw std::logic_error("single samples are never sent"); }
    static void InputPoll() { ++Current->InputPolls; }

    static int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) {
        // A button reads as bit id of that port's mask. With Buttons[1] = 0b1000, id 3 on port 1
        // returns 1 and id 2 returns 0.
        if (port >= 4 || device != RETRO_DEVICE_JOYPAD || index != 0 || id > 15) return 0;
        return (Current->Buttons[port] >> id) & 1;
    }
};

TestFrontend::TestFrontend() {
    Current = this;
}

TestFrontend::~TestFrontend() {
    if (Started) Stop();
    Current = nullptr;
}

bool TestFrontend::Answer(unsigned command, void* data) {
    Commands.push_back(command);
    switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        // Declining leaves the core's structure untouched and answers false.
        if (OffersLogInterface) static_cast<retro_log_callback*>(data)->log = FrontendCallbacks::LogLine;
        return OffersLogInterface;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        return AcceptPixelFormat && *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_HW_RENDER:
        if (!AcceptHardwareRender) return false;
        static_cast<retro_hw_render_callback*>(data)->get_current_framebuffer =
            EGLTestContext::CurrentFramebuffer;
        static_cast<retro_hw_render_callback*>(data)->get_proc_address = EGLTestContext::GetProcAddress;
        // The copy keeps the core's context_reset and context_destroy for Start and Stop.
        HardwareRender = *static_cast<retro_hw_render_callback*>(data);
        return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* variable = static_cast<retro_variable*>(data);
        if (std::string(variable->key) != "v32_enable_frameskip") return false;
        // An empty option still answers true, but with a null value, as if the key existed without
        // a value.
        variable->value = FrameSkipOption.empty() ? nullptr : FrameSkipOption.c_str();
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = OptionsChanged;
        // The flag is reset after it is reported, so one change is reported to a single query.
        OptionsChanged = false;
        return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = SystemDirectory.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = SaveDirectory.c_str();
        return true;
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS: {
        const auto* map = static_cast<const retro_memory_map*>(data);
        MemoryMap.assign(map->descriptors, map->descriptors + map->num_descriptors);
        return true;
    }
    case RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS:
        SupportsAchievements = *static_cast<const bool*>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_AUDIO_BUFFER_STATUS_CALLBACK: {
        const auto* status = static_cast<const retro_audio_buffer_status_callback*>(data);
        // The callback is recorded even when the answer is false, and null data clears it.
        AudioBufferStatus = status ? status->callback : nullptr;
        return AcceptsAudioBufferStatus;
    }
    // Any other command, known or not, is answered true.
    default: return true;
    }
}

bool TestFrontend::Start(const char* cartridgePath) {
    retro_set_environment(FrontendCallbacks::Environment);
    retro_set_video_refresh(FrontendCallbacks::Video);
    retro_set_audio_sample(FrontendCallbacks::AudioSample);
    retro_set_audio_sample_batch(FrontendCallbacks::AudioBatch);
    retro_set_input_poll(FrontendCallbacks::InputPoll);
    retro_set_input_state(FrontendCallbacks::InputState);
    retro_init();
    for (unsigned port = 0; port < 4; ++port)
        retro_set_controller_port_device(port, RETRO_DEVICE_JOYPAD);
    retro_game_info game{cartridgePath, nullptr, 0, nullptr};
    // Set before loading, so that the destructor still unloads and deinitialises after a failed
    // load.
    Started = true;
    if (!retro_load_game(cartridgePath ? &game : nullptr)) return false;
    HardwareRender.context_reset();
    return true;
}

void TestFrontend::RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        retro_run();
}

void TestFrontend::Stop() {
    retro_unload_game();
    if (HardwareRender.context_destroy) HardwareRender.context_destroy();
    retro_deinit();
    Started = false;
}

bool TestFrontend::Logged(const std::string& line) const {
    return std::find(Log.begin(), Log.end(), line) != Log.end();
}

} // namespace testing_support
