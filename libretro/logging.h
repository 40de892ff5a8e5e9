// The core's log line and its error: LOG writes an information line to the frontend's log
// (standard output when the frontend offers none); THROW writes an error line, then raises a
// runtime error carrying the text.
#pragma once

#include <string>

#include "libretro/retro_abi.h"

namespace veltrano::core {

// Installed from the frontend's log interface; null when it has none.
void SetLogFunction(retro_log_printf_t function);

void LOG(const std::string& text);
[[noreturn]] void THROW(const std::string& text);

} // namespace veltrano::core
