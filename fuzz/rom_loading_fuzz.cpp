// Feeds arbitrary bytes to the cartridge and BIOS loaders: every input must either load or
// fail with a message, never crash, leak or read outside the input.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "core/callbacks.h"
#include "core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One console for the whole run: building one allocates tens of megabytes.
    static V32::V32Console console;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::istringstream cartridge(bytes);
    try {
        console.LoadCartridgeData(cartridge);
    } catch (const V32::LoadError&) {
    }
    console.UnloadCartridge();

    std::istringstream bios(bytes);
    try {
        console.LoadBiosData(bios);
    } catch (const V32::LoadError&) {
    }
    console.UnloadBios();
    return 0;
}
