// What the application and the hub agree on about a game's identifier. It names the game's files
// on both sides and every API path, so both must accept exactly the same texts.
#pragma once

#include <algorithm>
#include <string_view>

namespace contract {

// One or more of a-z, 0-9, "_" and "-", and nothing else: the whole text is checked, so an
// identifier that ends in a line break (which a "$"-anchored pattern lets through) is refused.
constexpr bool IsGameId(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace contract
