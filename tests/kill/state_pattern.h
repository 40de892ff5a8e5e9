// The states the save-state kill test writes: state n goes to slot n % 4; it starts with n, then
// its 4 KiB blocks are by turns a byte that tells n and zeros (as the mostly unused memory of a real
// state, which the slots leave out of the file), ending with zeros. A slot file tells which state
// it holds and whether it is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "player/state_buffer.h"

namespace kill_test {

inline constexpr size_t StateSize = 2u << 20;

inline int SlotOf(int state) {
    return state % 4;
}

inline uint8_t ByteAt(int state, size_t at) {
    // Never zero in the written blocks, so a file of zeros is no state.
    return (at / 4096) % 2 == 0 ? uint8_t(0x80 | (state & 0x7F)) : 0;
}

inline void FillState(veltrano::host::StateBuffer& buffer, int state) {
    buffer.resize(StateSize);
    for (size_t at = 0; at < StateSize; ++at)
        buffer[at] = ByteAt(state, at);
    std::memcpy(buffer.data(), &state, sizeof state);
}

// The state a file's bytes hold; nothing when they are not one whole state.
inline std::optional<int> StateIn(const veltrano::host::StateBuffer& bytes) {
    int state = 0;
    if (bytes.size() != StateSize) return std::nullopt;
    std::memcpy(&state, bytes.data(), sizeof state);
    for (size_t at = sizeof state; at < bytes.size(); ++at)
        if (bytes[at] != ByteAt(state, at)) return std::nullopt;
    return state;
}

} // namespace kill_test
