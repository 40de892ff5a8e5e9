// A read-only, seekable stream buffer over bytes held in memory, so that a cartridge read out
// of a zip package loads through the same stream code as a cartridge file.
#pragma once

#include <cstdint>
#include <span>
#include <streambuf>

namespace veltrano::core {

class VectorBuffer : public std::streambuf {
  public:
    // The bytes must outlive the buffer.
    explicit VectorBuffer(std::span<const uint8_t> bytes);

  protected:
    // Positions run from 0 to the size; a target outside them fails and leaves the position.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

} // namespace veltrano::core
