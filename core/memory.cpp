/*
 * Backs RAM and ROM with one word vector plus a separately kept size, and each checked access
 * compares the local address against that size, returning false instead of touching anything
 * outside 0 to size minus 1. RAM is sized and zero-filled by Connect, while ROM adopts a ready
 * vector.
 */
#include "core/memory.h"

#include <algorithm>

namespace V32 {

void V32WordStorage::Disconnect() {
    Memory.clear();
    Memory.shrink_to_fit();
    MemorySize = 0;
}

bool V32WordStorage::Read(int32_t localAddress, V32Word& result) const {
    if (localAddress < 0 || localAddress >= MemorySize) return false;
    result = Memory[static_cast<size_t>(localAddress)];
    return true;
}

void V32RAM::Connect(int32_t numberOfWords) {
    Memory.assign(static_cast<size_t>(numberOfWords), V32Word{});
    MemorySize = numberOfWords;
}

void V32RAM::ClearContents() {
    std::fill(Memory.begin(), Memory.end(), V32Word{});
}

bool V32RAM::WriteAddress(int32_t localAddress, V32Word value) {
    if (localAddress < 0 || localAddress >= MemorySize) return false;
    Memory[static_cast<size_t>(localAddress)] = value;
    return true;
}

void V32ROM::Connect(std::vector<V32Word>&& words) {
    Memory = std::move(words);
    MemorySize = static_cast<int32_t>(Memory.size());
}

} // namespace V32
