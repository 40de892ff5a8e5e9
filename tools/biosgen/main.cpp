// biosgen [--rom FILE] [--cpp FILE] [--png FILE] [--wav FILE] [SOURCE.asm ...]
// Builds the standard BIOS from its assembly sources: paints the texture, synthesises the chime,
// assembles the program and packs the image. The build writes the image and the C++ source that
// embeds it; --png and --wav write the texture and the chime for a person to look at and hear.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/biosgen/bios_image.h"
#include "tools/biosgen/bios_texture.h"
#include "tools/biosgen/chime.h"
#include "tools/biosgen/output_files.h"

namespace {

constexpr const char* Usage =
    "usage: biosgen [--rom FILE] [--cpp FILE] [--png FILE] [--wav FILE] [SOURCE.asm ...]\n"
    "  --rom FILE  the BIOS image (needs the sources, in order)\n"
    "  --cpp FILE  a C++ source embedding the image (needs the sources)\n"
    "  --png FILE  the BIOS texture as a picture\n"
    "  --wav FILE  the start-up chime as a sound file\n";

struct Options {
    std::filesystem::path rom, cpp, png, wav;
    std::vector<std::filesystem::path> sources;
};

std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::filesystem::path* target = argument == "--rom"   ? &options.rom
                                        : argument == "--cpp" ? &options.cpp
                                        : argument == "--png" ? &options.png
                                        : argument == "--wav" ? &options.wav
                                                              : nullptr;
        if (target && i + 1 < argc)
            *target = argv[++i];
        else if (target || argument.starts_with("-"))
            return std::nullopt;
        else
            options.sources.emplace_back(argument);
    }
    const bool wantsImage = !options.rom.empty() || !options.cpp.empty();
    const bool wantsAnything = wantsImage || !options.png.empty() || !options.wav.empty();
    if (!wantsAnything || wantsImage == options.sources.empty()) return std::nullopt;
    return options;
}

void run(const Options& options) {
    if (!options.png.empty()) biosgen::writePng(options.png, biosgen::paintBiosTexture());
    if (!options.wav.empty()) biosgen::writeWav(options.wav, biosgen::synthesiseChime());
    if (options.sources.empty()) return;
    const std::vector<uint8_t> image = biosgen::buildBiosImage(biosgen::readSourceFiles(options.sources));
    if (!options.rom.empty()) biosgen::writeFile(options.rom, std::string(image.begin(), image.end()));
    if (!options.cpp.empty()) biosgen::writeFile(options.cpp, biosgen::embeddedSource(image));
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 2;
    }
    try {
        run(*options);
    } catch (const std::exception& error) {
        std::cerr << "biosgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
