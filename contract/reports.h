// The reasons a player can report a game for: the application offers them, the hub accepts only
// them. A report may carry a short comment of the player's (the application offers one with
// "other"): at most ReportCommentLimit characters (UTF-16 units, as both sides count them).
#pragma once

#include <array>
#include <string_view>

namespace contract {

inline constexpr std::array<std::string_view, 4> ReportReasons = {"broken", "offensive", "copyright",
                                                                  "other"};

inline constexpr int ReportCommentLimit = 280;

constexpr bool IsReportReason(std::string_view reason) {
    for (std::string_view known : ReportReasons)
        if (known == reason) return true;
    return false;
}

} // namespace contract
