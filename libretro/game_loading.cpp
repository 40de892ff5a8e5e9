/*
 * Drives a game's life across the frontend's calls. LoadGame only negotiates the pixel format and
 * an OpenGL 3.0 core context, and records the cartridge and card paths in Core(). The media is
 * read later, in ContextReset, after GL entry points, renderer, console callbacks and clock are
 * set up. ContextDestroy undoes the context-bound part, and UnloadGame powers off and releases
 * cartridge and card. The memory map is emptied before media change and published only after a
 * complete load.
 */
#include "libretro/game_loading.h"

#include <ctime>
#include <fstream>
#include <istream>

#include "core/callbacks.h"
#include "libretro/console_glue.h"
#include "libretro/core_state.h"
#include "libretro/embedded_bios.h"
#include "libretro/frame_skip.h"
#include "libretro/gl_functions.h"
#include "libretro/logging.h"
#include "libretro/memory_card_path.h"
#include "libretro/memory_map.h"
#include "libretro/vector_buffer.h"
#include "libretro/zip_reader.h"

namespace veltrano::core {

namespace {
// A path counts as existing when it can be opened for reading.
bool FileExists(const std::string& path) {
    return std::ifstream(path, std::ios::binary).is_open();
}

// A directory the frontend gives, or "" when it gives none.
std::string FrontendDirectory(unsigned command) {
    const char* directory = nullptr;
    // An empty result covers both a refused command and a null answer.
    if (!Environment(command, &directory) || !directory) return {};
    return directory;
}

// Without a save directory from the frontend the card goes beside the cartridge.
std::string SaveDirectoryFor(const std::string& cartridgePath) {
    const std::string directory = FrontendDirectory(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
    if (!directory.empty()) return directory;
    // Either kind of slash counts: "/games/a.v32" gives "/games", while a bare "a.v32" gives ".".
    const size_t slash = cartridgePath.find_last_of("/\\");
    return slash == std::string::npos ? "." : cartridgePath.substr(0, slash);
}

void LoadEmbeddedBios() {
    V32::Log("Loading embedded bios");
    // Serves the linked-in image to the console as an input stream.
    VectorBuffer buffer({embedded_StandardBios, embedded_StandardBiosSize});
    std::istream input(&buffer);
    Core().Console.LoadBiosData(input);
}

// A "V32Bios.v32" in the frontend's system directory replaces the built-in BIOS.
void LoadV32Bios() {
    const std::string directory = FrontendDirectory(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
    const std::string candidate = directory + "/V32Bios.v32";
    // The directory is checked first, so when there is none the root-level "/V32Bios.v32" is never
    // tried.
    if (!directory.empty() && FileExists(candidate))
        Core().Console.LoadBiosFile(candidate);
    else
        LoadEmbeddedBios();
}

bool IsZipPath(const std::string& path) {
    // Matches only a lowercase ".zip" ending with at least one character before it: "a.zip"
    // matches, ".zip" and "a.ZIP" do not.
    return path.size() >= 5 && path.compare(path.size() - 4, 4, ".zip") == 0;
}

void LoadZippedCartridge(const std::string& path) {
    LOG("Loading zipped cartridge: " + path);
    std::vector<uint8_t> bytes;
    std::string error;
    // The archive is read before the old cartridge is unloaded, so a failed read leaves any loaded
    // cartridge in place.
    if (!ReadRomFromZip(path, bytes, error)) THROW("Cannot read zipped cartridge: " + error);
    VectorBuffer buffer(bytes);
    std::istream input(&buffer);
    Core().Console.UnloadCartridge();
    Core().Console.LoadCartridgeData(input);
    LOG("Finished loading zipped cartridge");
}

void LoadMedia() {
    CoreState& core = Core();
    LoadV32Bios();
    // With no game only the BIOS is loaded, and no card is touched.
    if (core.LoadedCartridgePath.empty()) return;
    if (IsZipPath(core.LoadedCartridgePath))
        LoadZippedCartridge(core.LoadedCartridgePath);
    else
        core.Console.LoadCartridge(core.LoadedCartridgePath);
    // A missing card is created first, so the load that follows finds a file.
    if (!FileExists(core.LoadedMemoryCardPath)) core.Console.CreateMemoryCard(core.LoadedMemoryCardPath);
    core.Console.LoadMemoryCard(core.LoadedMemoryCardPath);
}

void SetConsoleClockFromHost() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_yday from 0, so 1 February is passed as day 31.
    Core().Console.SetCurrentDate(local.tm_year + 1900, local.tm_yday);
    Core().Console.SetCurrentTime(local.tm_hour, local.tm_min, local.tm_sec);
}
} // namespace

bool LoadGame(const retro_game_info* game) {
    CoreState& core = Core();
    LOG("Received signal: Load game");
    // Read before the first frame, so the frame skip option is in effect from the start.
    UpdateConfigVariables();
    uint64_t quirks = RETRO_SERIALIZATION_QUIRK_ENDIAN_DEPENDENT;
    Environment(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);

    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        LOG("ERROR: XRGB8888 is not supported.");
        return false;
    }

    LOG("Received signal: Init HW context");
    // Zeroed first, so depth, stencil, context caching and debug stay off. The frontend fills in
    // the resolver and framebuffer fields that ContextReset reads later.
    core.hw_render = {};
    core.hw_render.context_type = RETRO_HW_CONTEXT_OPENGL_CORE;
    core.hw_render.context_reset = ContextReset;
    core.hw_render.context_destroy = ContextDestroy;
    core.hw_render.bottom_left_origin = true;
    core.hw_render.version_major = 3;
    core.hw_render.version_minor = 0;
    if (!Environment(RETRO_ENVIRONMENT_SET_HW_RENDER, &core.hw_render)) {
        LOG("ERROR: HW Context could not be initialized");
        return false;
    }

    // Without a path the card path keeps its old value; LoadMedia never uses it when there is no
    // cartridge.
    if (game && game->path) {
        LOG(std::string("Core loaded with game: ") + game->path);
        core.LoadedCartridgePath = game->path;
        core.LoadedMemoryCardPath = GetMemoryCardPath(SaveDirectoryFor(game->path), game->path);
    } else {
        LOG("Core loaded with no game");
        core.LoadedCartridgePath.clear();
    }
    // Achievements are announced only when a cartridge is given.
    bool achievements = !core.LoadedCartridgePath.empty();
    Environment(RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS, &achievements);
    return true;
}

void ContextReset() {
    CoreState& core = Core();
    LOG("Received signal: Reset context");
    LoadGLFunctions(core.hw_render.get_proc_address);
    ClearMemoryMap();
    core.Video.SetFramebufferSource(core.hw_render.get_current_framebuffer);
    core.Video.InitRendering();
    // Callbacks and renderer are ready before LoadMedia, which may load textures through them.
    InstallConsoleCallbacks();
    SetConsoleClockFromHost();
    try {
        LoadMedia();
    } catch (const std::exception& error) {
        LOG(std::string("ERROR: ") + error.what());
        return;
    }
    PublishMemoryMap();
}

void ContextDestroy() {
    CoreState& core = Core();
    LOG("Received signal: Destroy context");
    // The map is emptied before the memory it points at is released.
    ClearMemoryMap();
    core.Console.UnloadCartridge();
    core.Console.UnloadBios();
    core.Video.Destroy();
}

void UnloadGame() {
    CoreState& core = Core();
    LOG("Received signal: Unload game");
    // Power goes off first, and the map is emptied before the cartridge goes.
    core.Console.SetPower(false);
    ClearMemoryMap();
    core.Console.UnloadCartridge();
    // A card that cannot be written (a full disk) must not take the frontend down with it.
    try {
        core.Console.UnloadMemoryCard();
    } catch (const std::exception& error) {
        LOG(std::string("ERROR: ") + error.what());
    }
}

} // namespace veltrano::core
