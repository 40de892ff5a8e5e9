// Collects the core's log lines through the frontend log hook, for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "libretro/retro_abi.h"

namespace testing_support {

struct LoggedLine {
    retro_log_level Level;
    std::string Text; // without the line feed

    friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
};

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LoggedLine>& Lines() const;
    // The texts alone, in order.
    std::vector<std::string> Texts() const;
    void Clear();
};

} // namespace testing_support
