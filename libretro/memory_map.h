// The memory map the core publishes to the frontend: console RAM, and the memory card while
// one is loaded.
#pragma once

namespace veltrano::core {

void ClearMemoryMap();
void PublishMemoryMap();

} // namespace veltrano::core
