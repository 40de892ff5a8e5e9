// Storage for the console's serialized states, some megabytes each, which the player keeps for a
// game's whole run and reuses. Fresh memory costs a page fault for every 4 KiB first touched: on
// a virtual machine that is some 100 ms for one state, more than everything else a save or load
// does. Large blocks are therefore asked of the kernel as transparent huge pages, a fault per
// 2 MiB, so even the first save of a game stays quick.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace veltrano::host {

template <typename T> struct HugePageAllocator {
    using value_type = T;
    static constexpr size_t HugePage = size_t(2) << 20;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes < HugePage) return static_cast<T*>(::operator new(bytes));
        // Huge pages need a 2 MiB-aligned range: map a page more and give back what lies outside.
        const size_t rounded = roundedUp(bytes);
        void* mapped =
            mmap(nullptr, rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
        if (aligned > start) munmap(mapped, aligned - start);
        if (const size_t tail = start + HugePage - aligned)
            munmap(reinterpret_cast<void*>(aligned + rounded), tail);
        // Only advice: without huge pages the memory works the same, just slower to touch first.
        madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* pointer, size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes < HugePage)
            ::operator delete(pointer);
        else
            munmap(pointer, roundedUp(bytes));
    }

    template <typename U> bool operator==(const HugePageAllocator<U>&) const { return true; }

  private:
    static size_t roundedUp(size_t bytes) { return (bytes + HugePage - 1) & ~(HugePage - 1); }
};

using StateBuffer = std::vector<uint8_t, HugePageAllocator<uint8_t>>;

} // namespace veltrano::host
