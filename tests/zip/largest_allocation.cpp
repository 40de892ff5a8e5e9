#include "tests/zip/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> Largest{0};
} // namespace

namespace zip_testing {

void ResetLargestAllocation() {
    Largest = 0;
}
size_t LargestAllocation() {
    return Largest;
}

} // namespace zip_testing

// The array and aligned forms are left alone: the standard array forms call these, and nothing
// the reader allocates is over-aligned.
void* operator new(size_t size) {
    size_t largest = Largest.load(std::memory_order_relaxed);
    while (size > largest && !Largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
