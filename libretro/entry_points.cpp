// The libretro entry points: what the frontend calls, one frame at a time, on one thread.
#include <cstring>

#include "core/snapshot.h"
#include "libretro/core_state.h"
#include "libretro/frame_skip.h"
#include "libretro/game_loading.h"
#include "libretro/logging.h"

using namespace veltrano::core;

namespace {

// One controller type, the joypad, is offered on every port.
const retro_controller_description controller_types[] = {{"V32 Gamepad", RETRO_DEVICE_JOYPAD}};
// Four ports each point at the same one-type list. The zeroed last entry ends the array for the
// frontend.
const retro_controller_info controller_ports[] = {
    {controller_types, 1}, {controller_types, 1}, {controller_types, 1}, {controller_types, 1}, {nullptr, 0}};
// The value takes the API's "description; option|option" form, and the first option, Disabled, is
// the default. The null pair ends the list.
const retro_variable config_variables[] = {{"v32_enable_frameskip", "Automatic frame skip; Disabled|Enabled"},
                                           {nullptr, nullptr}};

// The console's controls in their own order, each with the joypad button that drives it.
constexpr unsigned ButtonOfControl[V32::NumberOfControls] = {
    RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_UP,
    RETRO_DEVICE_ID_JOYPAD_DOWN, RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_A,
    RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_X,     RETRO_DEVICE_ID_JOYPAD_Y,
    RETRO_DEVICE_ID_JOYPAD_L,    RETRO_DEVICE_ID_JOYPAD_R};

// Eleven rows per port, in the order the frontend lists them.
struct DescriptorRow {
    unsigned Id;
    const char* Text;
};
// These rows are listed in a different order from ButtonOfControl. Only the order in which the
// frontend displays the buttons depends on it.
constexpr DescriptorRow DescriptorRows[] = {
    {RETRO_DEVICE_ID_JOYPAD_LEFT, "Left"},   {RETRO_DEVICE_ID_JOYPAD_UP, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},   {RETRO_DEVICE_ID_JOYPAD_RIGHT, "Right"},
    {RETRO_DEVICE_ID_JOYPAD_START, "Start"}, {RETRO_DEVICE_ID_JOYPAD_A, "A"},
    {RETRO_DEVICE_ID_JOYPAD_B, "B"},         {RETRO_DEVICE_ID_JOYPAD_X, "X"},
    {RETRO_DEVICE_ID_JOYPAD_Y, "Y"},         {RETRO_DEVICE_ID_JOYPAD_L, "L"},
    {RETRO_DEVICE_ID_JOYPAD_R, "R"}};
// Matches the four port entries of controller_ports.
constexpr int NumberOfPorts = 4;

// Built at compile time: 4 ports × 11 rows gives 44 filled rows, plus one row left zeroed whose
// null description ends the list. For example, port 2's row 3 lands at index 2 × 11 + 3 = 25 and
// reads Right. The 11 must equal the length of DescriptorRows.
struct ControllerDescriptor {
    retro_input_descriptor Rows[NumberOfPorts * 11 + 1];
    constexpr ControllerDescriptor() : Rows{} {
        for (unsigned port = 0; port < NumberOfPorts; ++port)
            for (unsigned row = 0; row < 11; ++row)
                Rows[port * 11 + row] = {port, RETRO_DEVICE_JOYPAD, 0, DescriptorRows[row].Id,
                                         DescriptorRows[row].Text};
    }
};
constexpr ControllerDescriptor controller_descriptor;

// Polls once, then reads every control of each port that has a gamepad. Ports without a gamepad
// are not touched.
void ReadInput() {
    CoreState& core = Core();
    core.input_poll_cb();
    for (int port = 0; port < NumberOfPorts; ++port) {
        if (!core.Console.HasGamepad(port)) continue;
        for (int control = 0; control < V32::NumberOfControls; ++control) {
            const bool pressed =
                core.input_state_cb(unsigned(port), RETRO_DEVICE_JOYPAD, 0, ButtonOfControl[control]) != 0;
            // The loop index serves both as the GamepadControls value and as the index into
            // ButtonOfControl.
            core.Console.SetGamepadControl(port, V32::GamepadControls(control), pressed);
        }
    }
}

// A card save that fails at the end of a frame (a full disk) is logged; the card stays marked
// as modified, so the next frame tries again.
void RunConsoleFrame() {
    try {
        Core().Console.RunNextFrame(false);
    } catch (const std::exception& error) {
        LOG(std::string("ERROR: ") + error.what());
    }
}

// Fills the shared buffer with this frame's sound and hands SPUSamplesPerFrame frames to the
// frontend. It also runs on skipped frames, so audio keeps flowing while drawing stops.
void SendAudio() {
    CoreState& core = Core();
    core.Console.GetFrameSoundOutput(core.AudioBuffer);
    core.audio_batch_cb(reinterpret_cast<const int16_t*>(core.AudioBuffer.Samples),
                        V32::Constants::SPUSamplesPerFrame);
}

} // namespace

extern "C" {

unsigned retro_api_version(void) {
    return RETRO_API_VERSION;
}

void retro_get_system_info(retro_system_info* info) {
    // Zipped packages are the core's own: the frontend hands their path over unopened, and the
    // core's reader finds the cartridge inside.
    *info = {"V32", VELTRANO_VERSION, "v32|V32|zip", true, true};
}

// Output is a fixed 640×360. An aspect of 0 makes the frontend take the ratio from the base width
// and height. Timing is 60 frames and 44100 samples per second.
void retro_get_system_av_info(retro_system_av_info* info) {
    *info = {{640, 360, 640, 360, 0.0f}, {60.0, 44100.0}};
}

unsigned retro_get_region(void) {
    return RETRO_REGION_NTSC;
}

// The callback is stored first, because every announcement goes through it: no-game support, port
// descriptors, controller types and the option list. Without a log interface the log function is
// set to null, and LOG falls back to standard output.
void retro_set_environment(retro_environment_t callback) {
    Core().environ_cb = callback;
    bool noGame = true;
    Environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    Environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                const_cast<retro_input_descriptor*>(controller_descriptor.Rows));
    Environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(controller_ports));
    Environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(config_variables));
    retro_log_callback logging{nullptr};
    SetLogFunction(Environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr);
}

void retro_set_video_refresh(retro_video_refresh_t callback) {
    Core().video_cb = callback;
}
void retro_set_audio_sample(retro_audio_sample_t callback) {
    Core().audio_cb = callback;
}
void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) {
    Core().audio_batch_cb = callback;
}
void retro_set_input_poll(retro_input_poll_t callback) {
    Core().input_poll_cb = callback;
}
void retro_set_input_state(retro_input_state_t callback) {
    Core().input_state_cb = callback;
}

// Any device other than the joypad, including none, disconnects that port's gamepad.
void retro_set_controller_port_device(unsigned port, unsigned device) {
    Core().Console.SetGamepadConnection(int(port), device == RETRO_DEVICE_JOYPAD);
}

void retro_init(void) {
    LOG("Received signal: Init");
}
void retro_deinit(void) {
    LOG("Received signal: Deinit");
}

void retro_reset(void) {
    LOG("Received signal: Reset");
    Core().Console.Reset();
}

bool retro_load_game(const retro_game_info* game) {
    return LoadGame(game);
}
// Special loading is not offered, so every such request fails.
bool retro_load_game_special(unsigned, const retro_game_info*, size_t) {
    return false;
}
void retro_unload_game(void) {
    UnloadGame();
}

// Option changes are applied before the frame. A skipped frame runs the console without polling
// input, touching power or drawing, and presents nothing. A drawn frame powers the console on if
// needed and runs between BeginFrame and RenderQuadQueue, so every queued quad reaches the
// framebuffer before video_cb.
void retro_run(void) {
    CoreState& core = Core();
    bool updated = false;
    if (Environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) UpdateConfigVariables();

    if (ShouldSkipFrame()) {
        RunConsoleFrame();
    } else {
        ReadInput();
        if (!core.Console.IsPowerOn()) core.Console.SetPower(true);
        core.Video.BeginFrame();
        RunConsoleFrame();
        core.Video.RenderQuadQueue();
        // The frame is already in the frontend's framebuffer, so the marker replaces pixel data
        // and the pitch is 0.
        core.video_cb(RETRO_HW_FRAME_BUFFER_VALID, 640, 360, 0);
    }
    SendAudio();
}

size_t retro_serialize_size(void) {
    return V32::SnapshotSize(Core().Console);
}

bool retro_serialize(void* data, size_t size) {
    // A larger buffer is accepted; only a smaller one is refused, before SaveState writes
    // anything.
    if (size < retro_serialize_size()) {
        LOG("ERROR: Buffer to serialize has not enough capacity");
        return false;
    }
    return V32::SaveState(Core().Console, static_cast<uint8_t*>(data));
}

bool retro_unserialize(const void* data, size_t size) {
    if (size < retro_serialize_size()) {
        LOG("ERROR: Buffer to unserialize has not enough capacity");
        return false;
    }
    // Renderer errors raised while the restored state is re-applied decide the result.
    Core().Video.DiscardPendingErrors();
    // Both must hold: the snapshot loads, and the renderer raised nothing while it was re-applied.
    return V32::LoadState(Core().Console, static_cast<const uint8_t*>(data)) &&
           !Core().Video.IsErrorPending();
}

void* retro_get_memory_data(unsigned id) {
    return id == RETRO_MEMORY_SYSTEM_RAM ? static_cast<void*>(Core().Console.RAM.Words()) : nullptr;
}

// Only system RAM is exposed; other ids get null and size 0. This size equals the 0x1000000 length
// of the RAM descriptor in the published memory map.
size_t retro_get_memory_size(unsigned id) {
    return id == RETRO_MEMORY_SYSTEM_RAM ? 16'777'216 : 0;
}

// Cheats are accepted and ignored.
void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned, bool, const char*) {}

} // extern "C"
