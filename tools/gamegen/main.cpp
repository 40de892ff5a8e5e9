// gamegen --game NAME [--rom FILE] [--png FILE] [SOURCE.asm ...]
// Builds one of the demo cartridges: paints its texture, synthesises its sounds, assembles its
// sources (joined in order, followed by the generated constants and region table) and packs the
// cartridge. --png writes the texture for a person to look at.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/biosgen/joined_source.h"
#include "tools/biosgen/output_files.h"
#include "tools/gamegen/cartridge_assets.h"

namespace {

constexpr const char* Usage = "usage: gamegen --game NAME [--rom FILE] [--png FILE] [SOURCE.asm ...]\n"
                              "  --game NAME  gamepad-tester, av-demo or star-catcher\n"
                              "  --rom FILE   the cartridge (needs the sources, in order)\n"
                              "  --png FILE   the cartridge's texture as a picture\n";

struct Options {
    std::string game;
    std::filesystem::path rom, png;
    std::vector<std::filesystem::path> sources;
};

// A value option takes the next argument. A value option with nothing after it, or any other
// argument that starts with a dash, rejects the whole command line. Anything else is a source
// path, kept in order.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--game" || argument == "--rom" || argument == "--png";
        if (takesValue && i + 1 < argc) {
            const char* value = argv[++i];
            if (argument == "--game")
                options.game = value;
            else if (argument == "--rom")
                options.rom = value;
            else
                options.png = value;
        } else if (takesValue || argument.starts_with("-")) {
            return std::nullopt;
        } else {
            options.sources.emplace_back(argument);
        }
    }
    // The game is required. Sources must be given exactly when --rom is: sources without a rom, or
    // a rom without sources, both print the usage.
    if (options.game.empty() || options.rom.empty() == !options.sources.empty()) return std::nullopt;
    return options;
}

// The PNG is written before anything else, so --png alone works without sources. The generated
// assembly is appended as the last file, so its constants and region_table come after every
// program source.
void run(const Options& options, const gamegen::CartridgeAssets& assets) {
    if (!options.png.empty()) biosgen::writePng(options.png, assets.texture);
    if (options.rom.empty()) return;
    std::vector<biosgen::SourceFile> files = biosgen::readSourceFiles(options.sources);
    files.push_back({"generated assets", assets.assembly()});
    const v32asm::Program program = biosgen::assembleJoined(files, v32asm::CartridgeBase);
    v32asm::RomContents contents{.program = program.words,
                                 .textures = {assets.texture},
                                 .sounds = {},
                                 .title = assets.title,
                                 .version = 1,
                                 .revision = 0};
    // Sounds enter the ROM in list order, which is the order assembly() numbers them in, so the
    // sound at index i is the one named SOUND_<name> = i.
    for (const auto& [name, sound] : assets.sounds)
        contents.sounds.push_back(sound);
    const std::vector<uint8_t> rom = v32asm::packCartridge(contents);
    biosgen::writeFile(options.rom, std::string(rom.begin(), rom.end()));
}

} // namespace

// Exit code 2 means bad arguments or an unknown game, 1 means an exception while building, and 0
// means success.
int main(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 2;
    }
    try {
        const std::optional<gamegen::CartridgeAssets> assets = gamegen::assetsFor(options->game);
        if (!assets) {
            std::cerr << "gamegen: no cartridge called '" << options->game << "'\n" << Usage;
            return 2;
        }
        run(*options, *assets);
    } catch (const std::exception& error) {
        std::cerr << "gamegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
