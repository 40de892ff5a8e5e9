// The console frames of one display refresh: for each, the test script's commands of that
// frame, then the ports' masks handed to the core, then the frame itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "player/test_script.h"

namespace veltrano::host {

using PortMasks = std::array<uint32_t, 4>;

struct ConsoleFrameSteps {
    std::function<bool()> Running;                       // false ends the refresh early
    std::function<void(const TestScript::Actions&)> Act; // the script's shots, quit and exit
    std::function<void(const PortMasks&)> RunFrame;      // hands the masks over and runs the frame
};

// Runs count frames on the masks gathered for this refresh, adding 1 to frame for each. The
// script's buttons belong to one console frame, so every frame starts again from the gathered
// masks: a release scripted for the second frame of a refresh takes effect in that frame.
void RunConsoleFrames(int count, const PortMasks& gathered, TestScript* script, int64_t& frame,
                      const ConsoleFrameSteps& steps);

} // namespace veltrano::host
