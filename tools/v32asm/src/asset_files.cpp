// Reading assets from disk, and gathering everything a source file names into ROM contents.
#include <fstream>
#include <iterator>

#include "v32asm/assets.h"

namespace v32asm {

namespace {
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input) throw RomError("cannot read '" + path.string() + "'");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// Asset failures are reported on the line of the directive that names the asset.
template <typename Asset>
Asset loadAsset(Asset (*load)(const std::filesystem::path&), const std::filesystem::path& folder,
                const AssetReference& reference) {
    try {
        return load(folder / reference.path);
    } catch (const RomError& error) {
        throw AssemblyError(reference.line, reference.path + ": " + error.what());
    }
}
} // namespace

Texture loadPng(const std::filesystem::path& path) {
    return decodePng(readFile(path));
}
Sound loadWav(const std::filesystem::path& path) {
    return decodeWav(readFile(path));
}

RomContents loadRomContents(const Program& program, const std::filesystem::path& assetFolder) {
    RomContents contents{.program = program.words,
                         .title = program.title,
                         .version = program.version,
                         .revision = program.revision};
    for (const AssetReference& texture : program.textures)
        contents.textures.push_back(loadAsset(loadPng, assetFolder, texture));
    for (const AssetReference& sound : program.sounds)
        contents.sounds.push_back(loadAsset(loadWav, assetFolder, sound));
    return contents;
}

} // namespace v32asm
