/*
 * Collects the core's log lines into one file-scope list while a LogCapture is alive. Construction
 * empties the list and installs Capture as the core's log function, destruction uninstalls it, and
 * Lines, Texts and Clear all work on that same list.
 */
#include "tests/libretro/log_capture.h"

#include <cstdarg>
#include <cstdio>

#include "libretro/logging.h"

namespace testing_support {

namespace {

std::vector<LoggedLine> Captured;

void Capture(retro_log_level level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list sizing;
    va_copy(sizing, arguments);
    // A null buffer of size zero only measures the formatted length. The copy made above keeps the
    // original argument list usable for the real write below.
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    text.resize(static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    Captured.push_back({level, text});
}

} // namespace

LogCapture::LogCapture() {
    Captured.clear();
    veltrano::core::SetLogFunction(Capture);
}

LogCapture::~LogCapture() {
    veltrano::core::SetLogFunction(nullptr);
}

const std::vector<LoggedLine>& LogCapture::Lines() const {
    return Captured;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> texts;
    for (const LoggedLine& line : Captured)
        texts.push_back(line.Text);
    return texts;
}

void LogCapture::Clear() {
    Captured.clear();
}

} // namespace testing_support
