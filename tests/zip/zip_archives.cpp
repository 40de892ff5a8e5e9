/*
 * These helpers produce test content that compresses like real data, read and patch little-endian
 * fields inside archive bytes, locate the first directory entry and the first entry's data, and
 * run the zip reader while recording its largest single allocation. Each read wrapper passes a
 * lambda to Measured. The lambda captures path and name by reference, which holds only for the
 * duration of the call.
 */
#include "tests/zip/zip_archives.h"

#include "libretro/zip_reader.h"
#include "tests/zip/largest_allocation.h"

namespace zip_testing {

namespace {

// Runs one read and keeps its largest allocation.
template <typename Read> ReadResult Measured(Read read) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The counter is reset right before the read and sampled right after it, so it covers the
    // reader's allocations alone.
    ResetLargestAllocation();
    const bool succeeded = read(bytes, error);
    // Sampled before the result strings are built, so copying up to megabytes into the result is
    // not counted.
    const size_t largest = LargestAllocation();
    return {succeeded, std::string(bytes.begin(), bytes.end()), std::move(error), largest};
}

} // namespace

std::string CartridgeLike(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (size_t index = 0; index < size; ++index) {
        // A linear congruential step wrapping modulo 2^32, so the same seed always gives the same
        // bytes.
        state = state * 1'664'525u + 1'013'904'223u;
        // Every fourth 64-byte run is noise; the rest repeats a short pattern, as code and art do.
        const bool noisy = (index / 64) % 4 == 0;
        // Noisy runs take the state's top byte. The others repeat a 16-byte pattern 0, 7, 14 …
        // 105.
        bytes[index] = static_cast<char>(noisy ? state >> 24 : (index % 16) * 7);
    }
    return bytes;
}

uint32_t Get32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    // Little-endian: the bytes 01 02 03 04 read as 0x04030201.
    for (size_t index = 4; index-- > 0;)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + index]);
    return value;
}

void Put32(std::string& bytes, size_t offset, uint32_t value) {
    for (size_t index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<char>(value >> 8 * index);
}

size_t FirstDirectoryEntry(const std::string& zip) {
    // The end record is 22 bytes when there is no comment, and its field at 16 holds the
    // directory's offset.
    return Get32(zip, zip.size() - 22 + 16);
}

size_t FirstEntryData(const std::string& zip) {
    const auto length = [&](size_t offset) { return Get32(zip, offset) & 0xFFFF; };
    // The local header is 30 fixed bytes, followed by the name and extra field, whose 16-bit
    // lengths sit at 26 and 28. For "game.v32" with no extra field, data starts at 30 + 8 + 0 =
    // 38.
    return 30 + length(26) + length(28);
}

ReadResult ReadRom(const std::string& path) {
    return Measured(
        [&](std::vector<uint8_t>& bytes, std::string& error) { return ReadRomFromZip(path, bytes, error); });
}

ReadResult ReadEntry(const std::string& path, const std::string& name) {
    return Measured([&](std::vector<uint8_t>& bytes, std::string& error) {
        return ReadZipEntry(path, name, bytes, error);
    });
}

ReadResult ReadEntry(const std::string& path, const std::string& name, uint32_t sizeLimit) {
    return Measured([&](std::vector<uint8_t>& bytes, std::string& error) {
        return ReadZipEntry(path, name, sizeLimit, bytes, error);
    });
}

} // namespace zip_testing
