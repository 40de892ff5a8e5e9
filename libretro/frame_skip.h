// The "v32_enable_frameskip" option and the automatic frame skip it controls: while the
// frontend reports its audio buffer close to running dry, frames run without being drawn.
#pragma once

namespace veltrano::core {

// Re-reads the option from the frontend and applies it.
void UpdateConfigVariables();
// True when this frame should run without polling input or drawing.
bool ShouldSkipFrame();

} // namespace veltrano::core
