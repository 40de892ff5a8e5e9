// A console running the standard BIOS from the embedded image, with every drawing call recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "tests/support/callback_recorder.h"

namespace bios_testing {

class BiosConsole {
  public:
    // Loads the BIOS and, when one is given, the cartridge, then switches the console on.
    explicit BiosConsole(const std::vector<uint8_t>& cartridge = {});
    // The same with a cartridge file, loaded as the host loads one.
    explicit BiosConsole(const std::string& cartridgePath);

    void RunFrames(int frames);
    // Runs one more frame and returns the text drawn in it (see ScreenText).
    std::vector<std::string> NextFrameText();
    // The last call of a kind that the renderer received, such as "SetBlendingMode 32".
    std::string LastCall(const std::string& kind) const;

    testing_support::CallbackRecorder Recorder;
    V32::V32Console Console;
};

} // namespace bios_testing
