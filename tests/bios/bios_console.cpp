/*
 * Wraps a console for the BIOS tests: each constructor loads the embedded standard BIOS, then the
 * cartridge if there is one, and only then switches the power on. NextFrameText empties the
 * recorder's quads before running one frame, so ScreenText reads just that frame's drawing, and
 * LastCall searches the recorder's call log from its end.
 */
#include "tests/bios/bios_console.h"

#include <algorithm>

#include "libretro/embedded_bios.h"
#include "tests/bios/screen_text.h"
#include "v32asm/testing.h"

namespace bios_testing {

namespace {
void LoadStandardBios(V32::V32Console& console) {
    // The embedded array is copied into a vector, which is what romStream is given here.
    const std::vector<uint8_t> bios(embedded_StandardBios, embedded_StandardBios + embedded_StandardBiosSize);
    auto biosStream = v32asm::romStream(bios);
    console.LoadBiosData(biosStream);
}
} // namespace

BiosConsole::BiosConsole(const std::vector<uint8_t>& cartridge) {
    LoadStandardBios(Console);
    // An empty vector loads no cartridge, which leaves the BIOS on its no-cartridge screen.
    if (!cartridge.empty()) {
        auto cartridgeStream = v32asm::romStream(cartridge);
        Console.LoadCartridgeData(cartridgeStream);
    }
    Console.SetPower(true);
}

BiosConsole::BiosConsole(const std::string& cartridgePath) {
    LoadStandardBios(Console);
    Console.LoadCartridge(cartridgePath);
    Console.SetPower(true);
}

void BiosConsole::RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        Console.RunNextFrame(false);
}

std::vector<std::string> BiosConsole::NextFrameText() {
    // Without this, quads from earlier frames would be read as part of this frame's text.
    Recorder.Quads.clear();
    RunFrames(1);
    return ScreenText(Recorder.Quads);
}

std::string BiosConsole::LastCall(const std::string& kind) const {
    const auto& calls = Recorder.Calls;
    // The space after the kind keeps it from matching a longer call name with the same start; with
    // no match the result is an empty string.
    const auto last = std::ranges::find_if(calls.rbegin(), calls.rend(), [&kind](const std::string& call) {
        return call.starts_with(kind + " ");
    });
    return last == calls.rend() ? "" : *last;
}

} // namespace bios_testing
