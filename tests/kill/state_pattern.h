// The states the save-state kill test writes: state n goes to slot n % 4; it starts with n and
// every byte after that is n's low byte, so a slot file tells which state it holds and whether it
// is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "player/state_buffer.h"

namespace kill_test {

inline constexpr size_t StateSize = 8u << 20;

inline int SlotOf(int state) {
    return state % 4;
}

inline void FillState(veltrano::host::StateBuffer& buffer, int state) {
    buffer.assign(StateSize, uint8_t(state & 0xFF));
    std::memcpy(buffer.data(), &state, sizeof state);
}

// The state a file's bytes hold; nothing when they are not one whole state.
inline std::optional<int> StateIn(const veltrano::host::StateBuffer& bytes) {
    int state = 0;
    if (bytes.size() != StateSize) return std::nullopt;
    std::memcpy(&state, bytes.data(), sizeof state);
    for (size_t at = sizeof state; at < bytes.size(); ++at)
        if (bytes[at] != uint8_t(state & 0xFF)) return std::nullopt;
    return state;
}

} // namespace kill_test
