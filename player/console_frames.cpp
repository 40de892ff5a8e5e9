/*
 * Runs each frame from a fresh copy of the gathered masks, ORs the script's held buttons into port
 * 0 only, and stops once Running turns false.
 */
#include "player/console_frames.h"

namespace veltrano::host {

void RunConsoleFrames(int count, const PortMasks& gathered, TestScript* script, int64_t& frame,
                      const ConsoleFrameSteps& steps) {
    for (int n = 0; n < count && steps.Running(); ++n) {
        PortMasks masks = gathered;
        if (script != nullptr) {
            steps.Act(script->Run(frame));
            masks[0] |= script->Held();
        }
        steps.RunFrame(masks);
        ++frame;
    }
}

} // namespace veltrano::host
