/*
 * Builds a read-only get area over caller-owned bytes and seeks by moving the get pointer inside
 * it. seekpos forwards to seekoff measured from the start.
 */
#include "libretro/vector_buffer.h"

namespace veltrano::core {

VectorBuffer::VectorBuffer(std::span<const uint8_t> bytes) {
    // The get area only reads; std::streambuf needs non-const pointers for it.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    setg(begin, begin, begin + bytes.size());
}

VectorBuffer::pos_type VectorBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = 0;
    if (direction == std::ios_base::cur) base = gptr() - eback();
    if (direction == std::ios_base::end) base = egptr() - eback();
    const off_type target = base + offset;
    // With 10 bytes and the get pointer at 4, seeking +7 from cur targets 11, which is past 10, so
    // the seek fails and the position stays at 4.
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

VectorBuffer::pos_type VectorBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace veltrano::core
