/*
 * Appends one SOUND_ constant per sound to the sheet's assembly, numbered by its index in the
 * list, and maps a cartridge name to its assets, or to nothing when the name is unknown.
 */
#include "tools/gamegen/cartridge_assets.h"

namespace gamegen {

std::string CartridgeAssets::assembly() const {
    std::string out = sheetAssembly;
    for (size_t i = 0; i < sounds.size(); ++i)
        out += ".define SOUND_" + sounds[i].first + " " + std::to_string(i) + "\n";
    return out;
}

std::optional<CartridgeAssets> assetsFor(std::string_view name) {
    if (name == "gamepad-tester") return gamepadTesterAssets();
    if (name == "av-demo") return avDemoAssets();
    if (name == "star-catcher") return starCatcherAssets();
    return std::nullopt;
}

} // namespace gamegen
