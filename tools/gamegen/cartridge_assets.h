// What the generator makes for each demo cartridge besides its program: the texture, the sounds,
// and the assembly that tells the program where everything is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/gamegen/sprite_sheet.h"
#include "v32asm/rom.h"

namespace gamegen {

struct CartridgeAssets {
    std::string title;
    v32asm::Texture texture;
    std::vector<std::pair<std::string, v32asm::Sound>> sounds; // SOUND_<name> numbers them in order
    std::string sheetAssembly;                                 // from SpriteSheet::assembly()

    // The sheet's assembly and a constant per sound, to be joined after the program's sources.
    std::string assembly() const;
};

CartridgeAssets gamepadTesterAssets();
CartridgeAssets avDemoAssets();
CartridgeAssets starCatcherAssets();

// The assets of the cartridge with this folder name, if there is one.
std::optional<CartridgeAssets> assetsFor(std::string_view name);

} // namespace gamegen
