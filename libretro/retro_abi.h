// The part of the libretro API this core implements and its frontend uses: numbers, records and
// entry points as the API defines them, declared here in our own words. Every record's layout
// is that of the C API, so any libretro frontend can load the shared core built from them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// The API's own spelling, not ours.
// NOLINTBEGIN(readability-identifier-naming)

#define RETRO_API_VERSION 1

// Input devices and joypad buttons.
constexpr unsigned RETRO_DEVICE_NONE = 0;
// Device 1 is the API's joypad; RETRO_DEVICE_NONE (0) marks an empty port.
constexpr unsigned RETRO_DEVICE_JOYPAD = 1;
// Button ids follow the API's numbering, which starts with B and Y rather than with the
// directions.
enum : unsigned {
    RETRO_DEVICE_ID_JOYPAD_B = 0,
    RETRO_DEVICE_ID_JOYPAD_Y = 1,
    RETRO_DEVICE_ID_JOYPAD_SELECT = 2,
    RETRO_DEVICE_ID_JOYPAD_START = 3,
    RETRO_DEVICE_ID_JOYPAD_UP = 4,
    RETRO_DEVICE_ID_JOYPAD_DOWN = 5,
    RETRO_DEVICE_ID_JOYPAD_LEFT = 6,
    RETRO_DEVICE_ID_JOYPAD_RIGHT = 7,
    RETRO_DEVICE_ID_JOYPAD_A = 8,
    RETRO_DEVICE_ID_JOYPAD_X = 9,
    RETRO_DEVICE_ID_JOYPAD_L = 10,
    RETRO_DEVICE_ID_JOYPAD_R = 11,
};

// The memory id the frontend passes to retro_get_memory_data and retro_get_memory_size for system
// RAM.
constexpr unsigned RETRO_MEMORY_SYSTEM_RAM = 2;
constexpr unsigned RETRO_REGION_NTSC = 0;

// Environment commands.
constexpr unsigned RETRO_ENVIRONMENT_EXPERIMENTAL = 0x10000;
// Commands the core sends through the environment callback. The frontend answers false to any it
// does not handle.
enum : unsigned {
    RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY = 9,
    RETRO_ENVIRONMENT_SET_PIXEL_FORMAT = 10,
    RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS = 11,
    RETRO_ENVIRONMENT_SET_HW_RENDER = 14,
    RETRO_ENVIRONMENT_GET_VARIABLE = 15,
    RETRO_ENVIRONMENT_SET_VARIABLES = 16,
    RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE = 17,
    RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME = 18,
    RETRO_ENVIRONMENT_GET_LOG_INTERFACE = 27,
    RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY = 31,
    RETRO_ENVIRONMENT_SET_CONTROLLER_INFO = 35,
    // Experimental commands carry bit 0x10000 on top of their number, so this one is 36 | 0x10000
    // = 0x10024.
    RETRO_ENVIRONMENT_SET_MEMORY_MAPS = 36 | RETRO_ENVIRONMENT_EXPERIMENTAL,
    RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS = 42 | RETRO_ENVIRONMENT_EXPERIMENTAL,
    RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS = 44,
    RETRO_ENVIRONMENT_SET_AUDIO_BUFFER_STATUS_CALLBACK = 62,
};

// The core asks for XRGB8888 and gives up loading when the frontend refuses it.
enum retro_pixel_format {
    RETRO_PIXEL_FORMAT_0RGB1555 = 0,
    RETRO_PIXEL_FORMAT_XRGB8888 = 1,
    RETRO_PIXEL_FORMAT_RGB565 = 2
};
// The levels are numbered 0 to 3 in order.
enum retro_log_level { RETRO_LOG_DEBUG = 0, RETRO_LOG_INFO, RETRO_LOG_WARN, RETRO_LOG_ERROR };
// The core requests 3, a core-profile context.
enum retro_hw_context_type {
    RETRO_HW_CONTEXT_NONE = 0,
    RETRO_HW_CONTEXT_OPENGL = 1,
    RETRO_HW_CONTEXT_OPENGLES2 = 2,
    RETRO_HW_CONTEXT_OPENGL_CORE = 3
};

// The video callback's data for a frame drawn into the frontend's framebuffer.
#define RETRO_HW_FRAME_BUFFER_VALID ((void*)-1)
// Bit 5, value 32: the snapshot's bytes depend on the host's byte order.
constexpr uint64_t RETRO_SERIALIZATION_QUIRK_ENDIAN_DEPENDENT = 1u << 5;
// Bit 2, value 4, marks a memory descriptor as system RAM.
constexpr uint64_t RETRO_MEMDESC_SYSTEM_RAM = 1u << 2;

// Field order matters, because retro_get_system_info fills this record by position.
struct retro_system_info {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

// An aspect ratio of 0 or less tells the frontend to use base width divided by base height.
struct retro_game_geometry {
    unsigned base_width, base_height, max_width, max_height;
    float aspect_ratio;
};

struct retro_system_timing {
    double fps;
    double sample_rate;
};

struct retro_system_av_info {
    retro_game_geometry geometry;
    retro_system_timing timing;
};

// path is null when the frontend starts the core without a game.
struct retro_game_info {
    const char* path;
    const void* data;
    size_t size;
    const char* meta;
};

// For SET_VARIABLES, value holds "description; options". For GET_VARIABLE, the core sets key and
// the frontend fills value. Lists end with a null key.
struct retro_variable {
    const char* key;
    const char* value;
};

// A list of these ends with an entry whose description is null.
struct retro_input_descriptor {
    unsigned port, device, index, id;
    const char* description;
};

struct retro_controller_description {
    const char* desc;
    unsigned id;
};

// A list of ports ends with an entry whose types pointer is null.
struct retro_controller_info {
    const retro_controller_description* types;
    unsigned num_types;
};

// A printf-style function: a level, a format string and its arguments.
typedef void (*retro_log_printf_t)(enum retro_log_level level, const char* format, ...);
struct retro_log_callback {
    retro_log_printf_t log;
};

typedef void (*retro_hw_context_reset_t)(void);
// Returns the framebuffer object that the current frame is drawn into.
typedef uintptr_t (*retro_hw_get_current_framebuffer_t)(void);
typedef void (*retro_proc_address_t)(void);
typedef retro_proc_address_t (*retro_hw_get_proc_address_t)(const char* symbol);

// The core fills in type, version, origin and both context callbacks. The frontend fills in
// get_current_framebuffer and get_proc_address before it calls context_reset. The layout must stay
// that of the C API.
struct retro_hw_render_callback {
    enum retro_hw_context_type context_type;
    retro_hw_context_reset_t context_reset;
    retro_hw_get_current_framebuffer_t get_current_framebuffer;
    retro_hw_get_proc_address_t get_proc_address;
    bool depth;
    bool stencil;
    bool bottom_left_origin;
    unsigned version_major;
    unsigned version_minor;
    bool cache_context;
    retro_hw_context_reset_t context_destroy;
    bool debug_context;
};

// ptr points at the memory, start is its address in the frontend's map, and len is its size in
// bytes.
struct retro_memory_descriptor {
    uint64_t flags;
    void* ptr;
    size_t offset;
    size_t start;
    size_t select;
    size_t disconnect;
    size_t len;
    const char* addrspace;
};

struct retro_memory_map {
    const retro_memory_descriptor* descriptors;
    unsigned num_descriptors;
};

// occupancy is the buffer's fill level in percent; underrun_likely warns that the buffer is about
// to run dry.
typedef void (*retro_audio_buffer_status_callback_t)(bool active, unsigned occupancy, bool underrun_likely);
struct retro_audio_buffer_status_callback {
    retro_audio_buffer_status_callback_t callback;
};

// Returns false when the frontend does not support the command.
typedef bool (*retro_environment_t)(unsigned command, void* data);
// data is RETRO_HW_FRAME_BUFFER_VALID for a frame drawn into the frontend's framebuffer.
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height, size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
// frames counts stereo sample pairs, so data holds twice that many int16_t values. The return
// value is the number of frames accepted.
typedef size_t (*retro_audio_sample_batch_t)(const int16_t* data, size_t frames);
typedef void (*retro_input_poll_t)(void);
// Returns nonzero while the requested button is pressed.
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

// Exports the entry points even when the rest of the library is built with hidden visibility.
#define RETRO_API __attribute__((visibility("default")))

RETRO_API unsigned retro_api_version(void);
RETRO_API void retro_get_system_info(retro_system_info* info);
RETRO_API void retro_get_system_av_info(retro_system_av_info* info);
RETRO_API unsigned retro_get_region(void);
RETRO_API void retro_set_environment(retro_environment_t callback);
RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback);
RETRO_API void retro_set_audio_sample(retro_audio_sample_t callback);
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback);
RETRO_API void retro_set_input_poll(retro_input_poll_t callback);
RETRO_API void retro_set_input_state(retro_input_state_t callback);
RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device);
RETRO_API void retro_init(void);
RETRO_API void retro_deinit(void);
RETRO_API void retro_reset(void);
// Since no-game support is announced, game may be null or may carry no path.
RETRO_API bool retro_load_game(const retro_game_info* game);
RETRO_API bool retro_load_game_special(unsigned type, const retro_game_info* info, size_t count);
RETRO_API void retro_unload_game(void);
RETRO_API void retro_run(void);
RETRO_API size_t retro_serialize_size(void);
RETRO_API bool retro_serialize(void* data, size_t size);
RETRO_API bool retro_unserialize(const void* data, size_t size);
RETRO_API void* retro_get_memory_data(unsigned id);
RETRO_API size_t retro_get_memory_size(unsigned id);
RETRO_API void retro_cheat_reset(void);
RETRO_API void retro_cheat_set(unsigned index, bool enabled, const char* code);

// NOLINTEND(readability-identifier-naming)
} // extern "C"
