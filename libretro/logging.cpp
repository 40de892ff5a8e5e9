/*
 * Keeps the frontend's log function in one file-local pointer that LOG and THROW check on every
 * call. When there is none, lines go to standard output or standard error and are flushed at once.
 */
#include "libretro/logging.h"

#include <cstdio>
#include <stdexcept>

namespace veltrano::core {

namespace {
retro_log_printf_t LogFunction = nullptr;
} // namespace

void SetLogFunction(retro_log_printf_t function) {
    LogFunction = function;
}

void LOG(const std::string& text) {
    if (LogFunction) {
        // The text is passed as a "%s" argument, so a percent sign in it is never read as a format
        // directive.
        LogFunction(RETRO_LOG_INFO, "%s\n", text.c_str());
        return;
    }
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

void THROW(const std::string& text) {
    if (LogFunction) {
        LogFunction(RETRO_LOG_ERROR, "%s\n", text.c_str());
    } else {
        std::fprintf(stderr, "ERROR: %s\n", text.c_str());
        std::fflush(stderr);
    }
    throw std::runtime_error(text);
}

} // namespace veltrano::core
